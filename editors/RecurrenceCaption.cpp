#include "editors/RecurrenceCaption.h"

#include "editors/ItemEditorInputs.h"
#include "platform/DateFormat.h"

namespace RecurrenceCaption {

QString forKind(ScheduleKind kind, const ItemEditorInputs& inputs) {
    switch (kind) {
    case ScheduleKind::Once:
        return QStringLiteral("On %1 Only").arg(inputs.DateLabel);
    case ScheduleKind::Weekly: {
        // The file words run from Sunday (index 0) to Saturday; QDate counts
        // Monday 1 to Sunday 7.
        const int index = inputs.CalendarValue.dayOfWeek() % 7;
        return QStringLiteral("On Every %1").arg(inputs.WeekdayFileNames.value(index));
    }
    case ScheduleKind::Monthly:
        return QStringLiteral("On Day %1 of Every Month").arg(inputs.CalendarDay);
    default:
        return QStringLiteral("On %1 Every Year")
            .arg(DateFormat::format(inputs.CalendarValue, u"d mmm"));
    }
}

ScheduleKind kindOfIcon(int icon) {
    switch (icon) {
    case 0:
        return ScheduleKind::Once;
    case 1:
        return ScheduleKind::Weekly;
    case 2:
        return ScheduleKind::Monthly;
    default:
        return ScheduleKind::Yearly;
    }
}

} // namespace RecurrenceCaption
