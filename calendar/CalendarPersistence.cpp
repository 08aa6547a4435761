/*
 * Moves a calendar's settings between the control and a property bag, and gives a newly placed
 * control its first values. ReadProperties runs a row of separate steps through tryStep, so one
 * bad value costs only its own setting, while InitProperties is a single sequence that ends at the
 * first error. Fonts travel as maps built by fontValue and read back by fontFromValue. Reading and
 * writing must agree on names and defaults, because a value equal to its default is left out of
 * the store and comes back only through the default given when reading.
 */
#include "calendar/CalendarPersistence.h"

#include "calendar/Calendar.h"
#include "calendar/ControlError.h"
#include "platform/Clock.h"
#include "platform/gdi/StdFont.h"
#include "platform/host/AmbientProperties.h"

#include <QVariantMap>
#include <exception>
#include <optional>

namespace {

// Keys of a stored font.
const QString kName = QStringLiteral("Name");
const QString kSize = QStringLiteral("Size");
const QString kWeight = QStringLiteral("Weight");
const QString kItalic = QStringLiteral("Italic");
const QString kUnderline = QStringLiteral("Underline");
const QString kStrikethrough = QStringLiteral("Strikethrough");
const QString kCharset = QStringLiteral("Charset");

// Runs one loading step; a step that fails is skipped and loading goes on.
template <typename Step> void tryStep(Step step) {
    // Only errors derived from std::exception are swallowed; anything else ends the loading.
    try {
        step();
    } catch (const std::exception&) {
    }
}

// A stored number, or nothing when the stored value is not a number.
std::optional<int> toInt(const QVariant& value) {
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Reads 64 bits and keeps the low 32, so a colour with its top bit set survives in either form:
// 2147483653 and -2147483643 both give 0x80000005. A plain int conversion would lose the first.
std::optional<quint32> toColor(const QVariant& value) {
    bool ok = false;
    const qlonglong n = value.toLongLong(&ok);
    return ok ? std::optional<quint32>(static_cast<quint32>(n)) : std::nullopt;
}

// Selects the stored date; false when the calendar cannot show it (a day,
// month or year out of its range, or numbers no date can be composed of).
// A host that refuses the change or cancels it still fails the step.
bool selectStoredDate(Calendar& calendar, int day, int month, int year) {
    try {
        calendar.SetDate(day, month, year);
        return true;
    } catch (const ControlError& error) {
        if (error.number() == ControlError::OutOfRange || error.number() == ControlError::Overflow)
            return false;
        // Any other error travels on to the tryStep around the date step, so the fallback to
        // today's date isn't tried either.
        throw;
    }
}

// The font the control falls back on: its own widget font.
std::shared_ptr<StdFont> baseFont(const Calendar& calendar) {
    return StdFont::fromQFont(calendar.font());
}

// The preview's two fonts differ only in bold: on for the day names, off for the days.
std::shared_ptr<StdFont> storedMsSansSerif(bool bold) {
    auto font = std::make_shared<StdFont>();
    font->setName(QStringLiteral("MS Sans Serif"));
    font->setSize(8.25);
    font->setBold(bold);
    return font;
}

} // namespace

void CalendarPersistence::InitProperties(Calendar& calendar, const AmbientProperties& ambient,
                                         const Clock& clock) {
    try {
        calendar.initDate(clock.today());
        const auto ambientFont = StdFont::fromQFont(ambient.font());
        calendar.setDayFont(Calendar::CopyFont(*ambientFont, nullptr));
        // A second copy, separate from the day font, so that making it bold leaves the days as
        // they are.
        auto dayNameFont = Calendar::CopyFont(*ambientFont, nullptr);
        dayNameFont->setBold(true);
        calendar.setDayNameFont(dayNameFont);
        calendar.setDayColor(0);
        calendar.setDayNameColor(0);
        calendar.setDayNameFormat(Calendar::Medium);
        calendar.BuildDayNames();
        calendar.setShowIterrationButtons(true);
        calendar.setMonthReadOnly(false);
        calendar.setYearReadOnly(false);
        calendar.setLocked(false);
    } catch (const std::exception&) {
        // A new instance keeps whatever was set before the failure.
    }
}

void CalendarPersistence::ReadProperties(Calendar& calendar, const PropertyBag& bag,
                                         const Clock& clock) {
    tryStep([&] {
        if (const auto n = toInt(bag.readProperty(QStringLiteral("StartOfWeek"), 0)))
            calendar.setStartOfWeek(*n);
    });

    tryStep([&] {
        const QDate today = clock.today();
        // Each missing number takes its own default. With month 2 and year 1999 stored but no day,
        // a load on the 15th of some month asks for 15 February 1999.
        const auto day = toInt(bag.readProperty(QStringLiteral("Day"), today.day()));
        const auto month = toInt(bag.readProperty(QStringLiteral("Month"), today.month()));
        const auto year = toInt(bag.readProperty(QStringLiteral("Year"), today.year()));
        if (day && month && year && selectStoredDate(calendar, *day, *month, *year))
            return;
        // The calendar always holds a date: a stored date it cannot show
        // counts as none stored.
        calendar.SetDate(today.day(), today.month(), today.year());
    });

    // The default for both fonts is worked out as WriteProperties does it. A font left out at
    // saving therefore comes back as the widget font the control has at loading.
    const QVariant base = fontValue(*baseFont(calendar));
    tryStep([&] {
        // A value that isn't a font map gives null, and the calendar then keeps the font it has.
        if (auto font = fontFromValue(bag.readProperty(QStringLiteral("DayNameFont"), base)))
            calendar.setDayNameFont(std::move(font));
    });
    tryStep([&] {
        if (auto font = fontFromValue(bag.readProperty(QStringLiteral("DayFont"), base)))
            calendar.setDayFont(std::move(font));
    });

    tryStep([&] {
        if (const auto color = toColor(bag.readProperty(QStringLiteral("DayColor"), 0)))
            calendar.setDayColor(*color);
    });
    tryStep([&] {
        if (const auto color = toColor(bag.readProperty(QStringLiteral("DayNameColor"), 0)))
            calendar.setDayNameColor(*color);
    });

    tryStep([&] {
        if (const auto n = toInt(bag.readProperty(QStringLiteral("DayNameFormat"), 1)))
            calendar.setDayNameFormat(*n);
    });
    // A step of its own, so the names are built even when the stored format is no number or is
    // refused before the setter gets to build them.
    tryStep([&] { calendar.BuildDayNames(); });

    tryStep([&] {
        calendar.setShowIterrationButtons(
            bag.readProperty(QStringLiteral("ShowIterrationButtons"), true).toBool());
    });
    tryStep([&] {
        calendar.setMonthReadOnly(
            bag.readProperty(QStringLiteral("MonthReadOnly"), false).toBool());
    });
    tryStep([&] {
        calendar.setYearReadOnly(bag.readProperty(QStringLiteral("YearReadOnly"), false).toBool());
    });
    tryStep(
        [&] { calendar.setLocked(bag.readProperty(QStringLiteral("Locked"), false).toBool()); });

    // Comes last so that the layout takes in everything loaded above. The button setter lays out
    // only when its value changes, so it can't be relied on for this.
    tryStep([&] { calendar.ResizeLayout(); });
}

void CalendarPersistence::WriteProperties(const Calendar& calendar, PropertyBag& bag) {
    const QVariant base = fontValue(*baseFont(calendar));
    // A calendar without a font is stored as if it had the base font, which equals the default
    // passed with it.
    const auto fontOrBase = [&](const std::shared_ptr<StdFont>& font) {
        return font ? fontValue(*font) : base;
    };
    // The date is written without defaults: its default when reading is the current day, so a date
    // left out would change from one day to the next.
    bag.writeProperty(QStringLiteral("Day"), calendar.Day());
    bag.writeProperty(QStringLiteral("Month"), calendar.Month());
    bag.writeProperty(QStringLiteral("Year"), calendar.Year());
    bag.writeProperty(QStringLiteral("StartOfWeek"), calendar.StartOfWeek(), 0);
    bag.writeProperty(QStringLiteral("DayNameFont"), fontOrBase(calendar.DayNameFont()), base);
    bag.writeProperty(QStringLiteral("DayFont"), fontOrBase(calendar.DayFont()), base);
    bag.writeProperty(QStringLiteral("DayNameFormat"), calendar.DayNameFormat(), 1);
    bag.writeProperty(QStringLiteral("DayColor"), calendar.DayColor(), 0u);
    bag.writeProperty(QStringLiteral("DayNameColor"), calendar.DayNameColor(), 0u);
    bag.writeProperty(QStringLiteral("ShowIterrationButtons"), calendar.ShowIterrationButtons(),
                      true);
    bag.writeProperty(QStringLiteral("MonthReadOnly"), calendar.MonthReadOnly(), false);
    bag.writeProperty(QStringLiteral("YearReadOnly"), calendar.YearReadOnly(), false);
    bag.writeProperty(QStringLiteral("Locked"), calendar.Locked(), false);
}

PropertyBag CalendarPersistence::storedCalPreview() {
    PropertyBag bag;
    bag.writeProperty(QStringLiteral("day"), 12);
    bag.writeProperty(QStringLiteral("month"), 2);
    bag.writeProperty(QStringLiteral("year"), 1999);
    bag.writeProperty(QStringLiteral("daynamefont"), fontValue(*storedMsSansSerif(true)));
    bag.writeProperty(QStringLiteral("dayfont"), fontValue(*storedMsSansSerif(false)));
    return bag;
}

// Bold has no key of its own; the weight is what the store keeps.
QVariant CalendarPersistence::fontValue(const StdFont& font) {
    QVariantMap map;
    map.insert(kName, font.name());
    map.insert(kSize, font.size());
    map.insert(kWeight, font.weight());
    map.insert(kItalic, font.italic());
    map.insert(kUnderline, font.underline());
    map.insert(kStrikethrough, font.strikethrough());
    map.insert(kCharset, font.charset());
    return map;
}

std::shared_ptr<StdFont> CalendarPersistence::fontFromValue(const QVariant& value) {
    // The type is checked first because toMap gives an empty map for an unrelated value, such as a
    // number, and the code below would turn that into a font instead of null.
    if (value.metaType().id() != QMetaType::QVariantMap)
        return nullptr;
    const QVariantMap map = value.toMap();
    auto font = std::make_shared<StdFont>();
    // A missing name, size or weight leaves what a new StdFont starts with, while the missing
    // flags below become false and the character set 0.
    if (map.contains(kName))
        font->setName(map.value(kName).toString());
    if (map.contains(kSize))
        font->setSize(map.value(kSize).toDouble());
    if (map.contains(kWeight))
        font->setWeight(map.value(kWeight).toInt());
    font->setItalic(map.value(kItalic, false).toBool());
    font->setUnderline(map.value(kUnderline, false).toBool());
    font->setStrikethrough(map.value(kStrikethrough, false).toBool());
    font->setCharset(map.value(kCharset, 0).toInt());
    return font;
}
