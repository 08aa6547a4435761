/*
 * Turns what the user typed into values a handler can use, or into one line on standard error. The
 * checks report through refuse() and then give back an empty optional or false, so a caller that
 * gets nothing need not write a message of its own. checkedMessageFor() picks the alphabet from
 * the recipient book and may fall back on checkedMessage(), so the names and the book have to be
 * at hand before the message is checked.
 */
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
        // The position counts from 1 in the text as typed, not in the trimmed message. For "
        // AB#C" the message starts at index 2 and # is at index 2 within it, so the user is told
        // character 5.
        const qsizetype position = text.indexOf(message) + refusedAt + 1;
        refuse(field, QStringLiteral("%1 (character %2) cannot be part of a message: use A-Z, "
                                     "0-9, the blank and $ % & - . ?")
                          .arg(quoted(message.at(refusedAt)), QString::number(position)));
        return std::nullopt;
    }
    return normalised;
}

std::optional<QStringList> CommandFamily::checkedNames(const Given& given) const {
    const QString text = given.value(QStringLiteral("to"));
    const QStringList names = Recipients::namesOf(text);
    if (names.isEmpty()) {
        refuse(QStringLiteral("--to"), QStringLiteral("a name cannot be blank"));
        return std::nullopt;
    }
    // The first bad name ends the check, so a caller gets the whole list or nothing.
    for (const QString& name : names) {
        if (const QString problem = Recipients::nameProblem(name); !problem.isEmpty()) {
            refuse(QStringLiteral("--to"), quoted(name) + QStringLiteral(": ") + problem);
            return std::nullopt;
        }
    }
    return names;
}

std::optional<RecipientBook> CommandFamily::userBook(const QString& field) const {
    QString problem;
    RecipientBook book = RecipientBook::ofUser(&problem);
    // A book comes back even when reading failed; only the problem text tells the two cases apart.
    if (!problem.isEmpty()) {
        refuse(field, problem);
        return std::nullopt;
    }
    return book;
}

bool CommandFamily::allKnown(const QString& field, const RecipientBook& book,
                             const QStringList& names) const {
    for (const QString& name : names) {
        if (!book.contains(name)) {
            refuse(field,
                   QStringLiteral("no recipient or group is called %1 (see --list-recipients)")
                       .arg(name));
            return false;
        }
    }
    return true;
}

std::optional<QString> CommandFamily::checkedMessageFor(const QString& field, const QString& text,
                                                        const RecipientBook& book,
                                                        const QStringList& names) const {
    // One recipient that does not take text brings the message for all of them down to the pager
    // alphabet.
    if (!Recipients::allText(book, names))
        return checkedMessage(field, text);
    const QString message = MessageAlphabet::withoutOuterBlanks(text);
    if (message.isEmpty()) {
        refuse(field, QStringLiteral("Message cannot be blank."));
        return std::nullopt;
    }
    if (const QString problem =
            Recipients::textProblem(message, Recipients::channelsOf(book, names));
        !problem.isEmpty()) {
        refuse(field, problem);
        return std::nullopt;
    }
    // Not passed through normalise(), so "Door open" keeps its small letters; only the outer
    // blanks are gone.
    return message;
}
