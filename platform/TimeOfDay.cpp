#include "platform/TimeOfDay.h"

namespace {

// Reads a run of one or two decimal digits at text[pos]; advances pos.
std::optional<int> readNumber(QStringView text, qsizetype& pos, int minDigits, int maxDigits) {
    int value = 0;
    int digits = 0;
    while (pos < text.size() && digits < maxDigits && text[pos] >= QLatin1Char('0') &&
           text[pos] <= QLatin1Char('9')) {
        value = value * 10 + (text[pos].unicode() - '0');
        ++pos;
        ++digits;
    }
    if (digits < minDigits)
        return std::nullopt;
    return value;
}

enum class Meridiem { None, Am, Pm };

// Recognises a trailing "AM", "PM", "A" or "P" (any case, a blank before it
// or not) and strips it.
Meridiem takeMeridiem(QStringView& text) {
    const QString upper = text.toString().toUpper();
    for (const auto& [suffix, meridiem] : {std::pair{QStringLiteral("AM"), Meridiem::Am},
                                           std::pair{QStringLiteral("PM"), Meridiem::Pm},
                                           std::pair{QStringLiteral("A"), Meridiem::Am},
                                           std::pair{QStringLiteral("P"), Meridiem::Pm}}) {
        if (upper.endsWith(suffix)) {
            text = text.left(text.size() - suffix.size()).trimmed();
            return meridiem;
        }
    }
    return Meridiem::None;
}

} // namespace

namespace TimeOfDay {

std::optional<Parsed> parse(QStringView text) {
    text = text.trimmed();
    const Meridiem meridiem = takeMeridiem(text);

    qsizetype pos = 0;
    const auto hours = readNumber(text, pos, 1, 2);
    if (!hours || pos >= text.size() || text[pos] != QLatin1Char(':'))
        return std::nullopt;
    ++pos;
    const auto minutes = readNumber(text, pos, 1, 2);
    if (!minutes)
        return std::nullopt;
    std::optional<int> seconds = 0;
    if (pos < text.size() && text[pos] == QLatin1Char(':')) {
        ++pos;
        seconds = readNumber(text, pos, 1, 2);
        if (!seconds)
            return std::nullopt;
    }
    if (pos != text.size() || *minutes > 59 || *seconds > 59)
        return std::nullopt;

    int h = *hours;
    if (meridiem == Meridiem::None) {
        if (h > 23)
            return std::nullopt;
    } else {
        if (h < 1 || h > 12)
            return std::nullopt;
        h %= 12;
        if (meridiem == Meridiem::Pm)
            h += 12;
    }
    return Parsed{h, *minutes, *seconds};
}

std::optional<int> secondsOfTimeText(QStringView text) {
    const auto parsed = parse(text);
    if (!parsed)
        return std::nullopt;
    return parsed->hours * 3600 + parsed->minutes * 60;
}

std::optional<QString> normalise(QStringView text) {
    const auto seconds = secondsOfTimeText(text);
    if (!seconds)
        return std::nullopt;
    return formatHhMm(*seconds);
}

QString formatHhMm(int secondsSinceMidnight) {
    const int minutes = secondsSinceMidnight / 60;
    return QStringLiteral("%1:%2")
        .arg(minutes / 60 % 24, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace TimeOfDay
