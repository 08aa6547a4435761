#pragma once

#include <QDate>
#include <QString>

// Formats dates with the program's date patterns: "dddd, dd mmm yyyy",
// "dd mmm yyyy", "d mmm", "yyyymmdd", "mmdd", "ddd", "dddd", "mmmm".
// Tokens: d, dd (day), ddd, dddd (weekday name), m, mm (month number),
// mmm, mmmm (month name), yy, yyyy (year); anything else is copied.
// Names come from the default QLocale, in English where it has none.
namespace DateFormat {

QString format(const QDate& date, QStringView pattern);

// Weekday 1 = Monday ... 7 = Sunday, as QDate counts.
QString weekdayName(int qtDayOfWeek, bool shortName = false);
QString monthName(int month, bool shortName = false);

} // namespace DateFormat
