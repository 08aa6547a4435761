#include "platform/DateFormat.h"

#include <QLocale>
#include <array>

namespace {

constexpr std::array<const char*, 7> kEnglishWeekdays = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
constexpr std::array<const char*, 12> kEnglishMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

QString englishName(const char* name, bool shortName) {
    const QString full = QString::fromLatin1(name);
    return shortName ? full.left(3) : full;
}

QString padded(int value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Length of the run of the same character starting at i.
qsizetype runLength(QStringView text, qsizetype i) {
    qsizetype n = 1;
    while (i + n < text.size() && text[i + n].toLower() == text[i].toLower())
        ++n;
    return n;
}

} // namespace

namespace DateFormat {

QString weekdayName(int qtDayOfWeek, bool shortName) {
    if (qtDayOfWeek < 1 || qtDayOfWeek > 7)
        return {};
    const QString name =
        QLocale().dayName(qtDayOfWeek, shortName ? QLocale::ShortFormat : QLocale::LongFormat);
    return name.isEmpty() ? englishName(kEnglishWeekdays[qtDayOfWeek - 1], shortName) : name;
}

QString monthName(int month, bool shortName) {
    if (month < 1 || month > 12)
        return {};
    const QString name =
        QLocale().monthName(month, shortName ? QLocale::ShortFormat : QLocale::LongFormat);
    return name.isEmpty() ? englishName(kEnglishMonths[month - 1], shortName) : name;
}

QString format(const QDate& date, QStringView pattern) {
    if (!date.isValid())
        return {};
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i].toLower();
        const qsizetype n = runLength(pattern, i);
        if (c == QLatin1Char('d')) {
            if (n >= 4)
                out += weekdayName(date.dayOfWeek());
            else if (n == 3)
                out += weekdayName(date.dayOfWeek(), true);
            else
                out += padded(date.day(), int(n));
        } else if (c == QLatin1Char('m')) {
            if (n >= 4)
                out += monthName(date.month());
            else if (n == 3)
                out += monthName(date.month(), true);
            else
                out += padded(date.month(), int(n));
        } else if (c == QLatin1Char('y')) {
            out += n >= 3 ? padded(date.year(), 4) : padded(date.year() % 100, 2);
        } else {
            out += pattern.mid(i, n);
        }
        i += n;
    }
    return out;
}

} // namespace DateFormat
