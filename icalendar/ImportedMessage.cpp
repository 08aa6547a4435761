#include "icalendar/ImportedMessage.h"

#include "schedule/MessageAlphabet.h"

namespace {

// The character without its accents, or a blank when nothing of it is in the alphabet.
QChar replacement(QChar c) {
    const QString base = QString(c).normalized(QString::NormalizationForm_KD);
    if (!base.isEmpty()) {
        if (const auto kept = MessageAlphabet::normalise(base.left(1)))
            return kept->at(0);
    }
    return u' ';
}

} // namespace

namespace ImportedMessage {

std::variant<QString, Refused> fromSummary(const QString& summary, bool replaceUnknown,
                                           const TextCheck& asText) {
    QString text = MessageAlphabet::withoutOuterBlanks(summary);
    if (replaceUnknown) {
        for (QChar& c : text) {
            const bool refused =
                asText ? !asText(QString(c)).isEmpty() : !MessageAlphabet::normalise(QString(c));
            if (refused)
                c = replacement(c);
        }
        text = MessageAlphabet::withoutOuterBlanks(text);
    }
    if (text.isEmpty())
        return Refused{QStringLiteral("no message (the SUMMARY is empty)")};
    if (text.size() > LongestMessage)
        return Refused{QStringLiteral("a message of %1 characters, longer than the %2 a text "
                                      "message carries")
                           .arg(text.size())
                           .arg(LongestMessage)};
    if (asText) {
        if (const QString problem = asText(text); !problem.isEmpty())
            return Refused{problem};
        return text;
    }
    int refusedAt = 0;
    const auto message = MessageAlphabet::normalise(text, &refusedAt);
    if (!message) {
        const QChar c = text.at(refusedAt);
        const QString shown =
            c.isPrint() ? QStringLiteral("\"%1\"").arg(c)
                        : QStringLiteral("U+%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
        return Refused{QStringLiteral("%1 is not in the pager alphabet (A-Z, 0-9, the blank and "
                                      "$ % & - . ?)")
                           .arg(shown)};
    }
    return *message;
}

} // namespace ImportedMessage
