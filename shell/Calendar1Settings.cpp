#include "shell/Calendar1Settings.h"

#include "calendar/CalendarPersistence.h"
#include "platform/gdi/StdFont.h"

namespace {

QVariant msSansSerif(bool bold) {
    StdFont font;
    font.setName(QStringLiteral("MS Sans Serif"));
    font.setSize(8.25);
    font.setBold(bold);
    return CalendarPersistence::fontValue(font);
}

} // namespace

namespace Calendar1Settings {

PropertyBag stored() {
    // The form keeps the names in lower case; they are matched without case.
    PropertyBag bag;
    bag.writeProperty(QStringLiteral("day"), 1);
    bag.writeProperty(QStringLiteral("month"), 1);
    bag.writeProperty(QStringLiteral("year"), 1985);
    bag.writeProperty(QStringLiteral("daynamefont"), msSansSerif(true));
    bag.writeProperty(QStringLiteral("dayfont"), msSansSerif(false));
    bag.writeProperty(QStringLiteral("daynameformat"), 0);
    bag.writeProperty(QStringLiteral("showiterrationbuttons"), false);
    return bag;
}

} // namespace Calendar1Settings
