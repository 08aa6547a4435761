#pragma once

#include "platform/host/PropertyBag.h"

#include <QVariant>
#include <memory>

class AmbientProperties;
class Calendar;
class Clock;
class StdFont;

// Saving and loading of a Calendar's settings in its host form's store, and
// the settings a calendar takes when it is first placed on a form.
//
// Stored names, in the order they are saved, with the defaults that are left
// out of the store: "Day", "Month", "Year" (always stored), "StartOfWeek" 0,
// "DayNameFont" and "DayFont" (the control's own base font), "DayNameFormat" 1,
// "DayColor" 0, "DayNameColor" 0, "ShowIterrationButtons" true,
// "MonthReadOnly", "YearReadOnly" and "Locked" false. The selected date is
// stored as its three numbers; the per-day bold and italic states are not stored.
class CalendarPersistence {
public:
    // A new instance (nothing stored yet): today's date without events, fonts
    // copied from the container's font (the day-name font made bold), black
    // colours, medium day names, month buttons shown, nothing read-only or
    // locked. An error ends the step silently.
    static void InitProperties(Calendar& calendar, const AmbientProperties& ambient,
                               const Clock& clock);

    // Loads the settings from the store; a missing value takes its default
    // (the date defaults to today, and so does a stored date the calendar
    // cannot show) and a step that fails is skipped. The date is set through
    // the set-date step, so its events are raised.
    static void ReadProperties(Calendar& calendar, const PropertyBag& bag, const Clock& clock);

    // Writes the settings to the store in their order, each with its default.
    static void WriteProperties(const Calendar& calendar, PropertyBag& bag);

    // The settings stored with the Appearance page's preview calendar.
    static PropertyBag storedCalPreview();

    // A font as the store keeps it (name, size, weight, italic, underline,
    // strikethrough, character set), and back; a value that is no stored font
    // gives null.
    static QVariant fontValue(const StdFont& font);
    static std::shared_ptr<StdFont> fontFromValue(const QVariant& value);
};
