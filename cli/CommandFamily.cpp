#include "cli/CommandFamily.h"

#include "dispatch/QuotedText.h"
#include "schedule/MessageAlphabet.h"

int CommandFamily::refuse(const QString& field, const QString& reason) const {
    m_env.err(Program + QStringLiteral(": ") + field + QStringLiteral(": ") + reason);
    return Refused;
}

int CommandFamily::usage(const QString& problem) const {
    m_env.err(Program + QStringLiteral(": ") + problem + QStringLiteral(" (see ") + Program +
              QStringLiteral(" --help)"));
    return UsageError;
}

std::optional<QString> CommandFamily::checkedMessage(const QString& field,
                                                     const QString& text) const {
    const QString message = MessageAlphabet::withoutOuterBlanks(text);
    if (message.isEmpty()) {
        refuse(field, QStringLiteral("Message cannot be blank."));
        return std::nullopt;
    }
    int refusedAt = 0;
    const auto normalised = MessageAlphabet::normalise(message, &refusedAt);
    if (!normalised) {
        const qsizetype position = text.indexOf(message) + refusedAt + 1;
        refuse(field, QStringLiteral("%1 (character %2) cannot be part of a message: use A-Z, "
                                     "0-9, the blank and $ % & - . ?")
                          .arg(quoted(message.at(refusedAt)), QString::number(position)));
        return std::nullopt;
    }
    return normalised;
}
