#include "cli/CommandTable.h"

#include "dispatch/QuotedText.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <utility>

namespace {

// The width of the help text, and where its columns begin.
constexpr qsizetype Width = 79;
constexpr qsizetype DescriptionColumn = 23;
constexpr qsizetype ExampleColumn = 25;
constexpr qsizetype ContinuationColumn = 29; // the lines of an example that goes on

// The names the desktop toolkit takes out of a program's arguments itself
// when the desktop starts (spelled with one dash or two). The table cannot
// give them: the toolkit recognises them only while building its GUI
// application, which needs the display this decision comes before, and it
// has no way to ask for them. Without them "--platform xcb" could not be told
// from a mistyped option, which must stay a usage error rather than start
// the desktop regardless. Which of them take a value is not listed: written
// without "=", the word after one is its value unless it is an option itself.
const QSet<QString> ToolkitOptions = {
    QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"),    QStringLiteral("display"),
    QStringLiteral("geometry"),        QStringLiteral("style"),
    QStringLiteral("stylesheet"),      QStringLiteral("session"),
    QStringLiteral("title"),           QStringLiteral("reverse"),
    QStringLiteral("widgetcount"),     QStringLiteral("nograb"),
    QStringLiteral("dograb"),          QStringLiteral("sync")};

QString key(const CommandTable::Option& option) {
    return option.names.constLast();
}

QString dashed(const QString& name) {
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// An option as the help writes it: "-h, --help", "--purge-before DATE".
QString shown(const CommandTable::Option& option) {
    QStringList names;
    for (const QString& name : option.names)
        names.append(dashed(name));
    return names.join(QStringLiteral(", ")) +
           (option.valueName.isEmpty() ? QString() : u' ' + option.valueName);
}

// What a command takes after its options, as the help writes it: " [DATE]".
QString shownWord(const CommandTable::Command& command) {
    if (command.word.isEmpty())
        return QString();
    const QString word = command.word + (command.wordRepeats ? QStringLiteral("...") : QString());
    return u' ' + (command.wordOptional ? u'[' + word + u']' : word);
}

QCommandLineOption parserOption(const CommandTable::Option& option) {
    return QCommandLineOption(option.names, option.description, option.valueName);
}

// The words laid out in lines from `column` to the width; `ending` closes
// every line but the last and `next` is where the following lines begin. An
// option is not left at the end of a line, apart from its value.
QString laidOut(const QStringList& text, qsizetype column, qsizetype next, const QString& ending) {
    QString result;
    QStringList line;
    for (const QString& word : text) {
        if (!line.isEmpty() &&
            column + line.join(u' ').size() + 1 + word.size() + ending.size() > Width) {
            QStringList carried;
            if (line.size() > 1 && line.constLast().startsWith(u'-'))
                carried.append(line.takeLast());
            result += line.join(u' ') + ending + u'\n' + QString(next, u' ');
            line = carried;
            column = next;
        }
        line.append(word);
    }
    return result + line.join(u' ') + u'\n';
}

} // namespace

CommandTable::CommandTable(QString program, QList<Command> commands, QList<Option> options)
    : m_program(std::move(program)), m_commands(std::move(commands)),
      m_options(std::move(options)) {}

QStringList CommandTable::withValuesRead(const QStringList& arguments) const {
    // The options taking a value, and the commands that answer whatever else
    // is given, by every name they have.
    QSet<QString> takingValues;
    QSet<QString> overriding;
    for (const Command& command : m_commands) {
        for (const QString& name : command.option.names) {
            if (!command.option.valueName.isEmpty())
                takingValues.insert(dashed(name));
            if (command.overrides)
                overriding.insert(dashed(name));
        }
    }
    for (const Option& option : m_options) {
        for (const QString& name : option.names) {
            if (!option.valueName.isEmpty())
                takingValues.insert(dashed(name));
        }
    }
    QStringList read;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (i > 0 && argument == QStringLiteral("--")) {
            read.append(arguments.mid(i)); // no options after it
            break;
        }
        if (i == 0 || !takingValues.contains(argument) || i + 1 == arguments.size()) {
            read.append(argument);
            continue;
        }
        const QString& next = arguments.at(i + 1);
        if (overriding.contains(next)) {
            // "--send --help" asks for the help of --send, and sends nothing.
            read.append(argument + u'=');
        } else if (next == QStringLiteral("--") && i + 2 < arguments.size()) {
            // "--send -- --help": the word after "--" is the value, whatever it is.
            read.append(argument + u'=' + arguments.at(i + 2));
            i += 2;
        } else {
            read.append({argument, next});
            ++i;
        }
    }
    return read;
}

CommandTable::Selection CommandTable::select(const QStringList& givenArguments) const {
    const QStringList arguments = withValuesRead(givenArguments);
    QCommandLineParser parser;
    for (const Command& command : m_commands)
        parser.addOption(parserOption(command.option));
    for (const Option& option : m_options)
        parser.addOption(parserOption(option));

    Selection selection;
    if (!parser.parse(arguments)) {
        selection.problem = parser.errorText();
        // The option named as it was typed, dashes included.
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            QString typed = unknown.constFirst();
            for (const QString& argument : arguments.mid(1)) {
                const QString name = argument.section(u'=', 0, 0);
                if (name.startsWith(u'-') &&
                    QStringView(name).mid(name.startsWith(QStringLiteral("--")) ? 2 : 1) ==
                        unknown.constFirst()) {
                    typed = name;
                    break;
                }
            }
            selection.problem = QStringLiteral("unknown option %1").arg(typed);
            return selection;
        }
        // An option that takes a value given last, without it: named as typed.
        const QString last = arguments.size() > 1 ? arguments.constLast() : QString();
        QList<const Option*> options;
        for (const Command& command : m_commands)
            options.append(&command.option);
        for (const Option& option : m_options)
            options.append(&option);
        for (const Option* option : options) {
            for (const QString& name : option->names) {
                const QString typed =
                    (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
                if (!option->valueName.isEmpty() && last == typed)
                    selection.problem =
                        QStringLiteral("%1 needs a %2").arg(last, option->valueName);
            }
        }
        return selection;
    }
    Given& given = selection.given;
    const auto take = [&](const Option& option) {
        if (!parser.isSet(key(option)))
            return false;
        given.options.insert(key(option));
        if (!option.valueName.isEmpty())
            given.values.insert(key(option), parser.value(key(option)));
        return true;
    };
    QList<const Command*> commands; // those given that run alone
    for (const Command& command : m_commands) {
        if (!take(command.option))
            continue;
        given.commands.append(key(command.option));
        if (!command.overrides)
            commands.append(&command);
    }
    for (const Option& option : m_options)
        take(option);
    given.positional = parser.positionalArguments();

    // --help and --version answer whatever else the arguments hold.
    for (const Command& command : m_commands) {
        if (command.overrides && given.isSet(key(command.option))) {
            selection.command = &command;
            return selection;
        }
    }
    if (commands.isEmpty()) {
        // An option given without its command names the commands it goes with.
        for (const Option& option : m_options) {
            if (given.isSet(key(option))) {
                selection.problem =
                    QStringLiteral("--%1 goes with %2: no command given")
                        .arg(key(option), takers(key(option)).join(QStringLiteral(" and ")));
                return selection;
            }
        }
        selection.problem = QStringLiteral("no command given");
        return selection;
    }
    if (commands.size() > 1) {
        QStringList names;
        for (const Command* command : commands)
            names.append(QStringLiteral("--") + key(command->option));
        selection.problem =
            QStringLiteral("one command at a time, not ") + names.join(QStringLiteral(" and "));
        return selection;
    }
    const Command& command = *commands.constFirst();
    for (const Option& option : m_options) {
        if (given.isSet(key(option)) && !command.options.contains(key(option))) {
            selection.problem =
                QStringLiteral("--%1 goes with %2 only")
                    .arg(key(option), takers(key(option)).join(QStringLiteral(" and ")));
            return selection;
        }
    }
    if (command.word.isEmpty() && !given.positional.isEmpty()) {
        selection.problem =
            QStringLiteral("unexpected argument ") + quoted(given.positional.constFirst());
        return selection;
    }
    // A word left out is a usage error; a word given and refused is refused input.
    if (!command.word.isEmpty() && !command.wordOptional && given.positional.isEmpty()) {
        QString typed = QStringLiteral("--") + key(command.option);
        if (!command.option.valueName.isEmpty())
            typed += u' ' + given.value(key(command.option));
        selection.problem = QStringLiteral("%1 needs a %2").arg(typed, command.word);
        if (!command.wordHint.isEmpty())
            selection.problem += QStringLiteral(" (") + command.wordHint + u')';
        return selection;
    }
    if (given.positional.size() > 1 && !command.wordRepeats) {
        selection.problem =
            QStringLiteral("one %1 only, got %2 arguments (quote a message with blanks)")
                .arg(command.word)
                .arg(given.positional.size());
        return selection;
    }
    selection.command = &command;
    return selection;
}

QString CommandTable::describe() const {
    QString text = QStringLiteral("Commands:\n");
    for (const Command& command : m_commands) {
        text += entry(command.option, shownWord(command));
        // The options of this command alone follow it.
        for (const QString& taken : command.options) {
            if (takers(taken).size() == 1)
                text += entry(*option(taken));
        }
    }
    // Options that several commands take, once for all of them.
    QList<QStringList> groups;
    for (const Option& shared : m_options) {
        const QStringList group = takers(key(shared));
        if (group.size() > 1 && !groups.contains(group))
            groups.append(group);
    }
    for (const QStringList& group : groups) {
        text += QStringLiteral("\nOptions of ") + group.join(QStringLiteral(" and ")) +
                QStringLiteral(":\n");
        for (const Option& shared : m_options) {
            if (takers(key(shared)) == group)
                text += entry(shared);
        }
    }
    return text;
}

QString CommandTable::describe(const QString& name) const {
    for (const Command& command : m_commands) {
        if (key(command.option) != name)
            continue;
        QString text = QStringLiteral("Usage: ") + m_program + QStringLiteral(" --") + name;
        if (!command.option.valueName.isEmpty())
            text += u' ' + command.option.valueName;
        if (!command.options.isEmpty())
            text += QStringLiteral(" [OPTION]...");
        text += shownWord(command) + QStringLiteral("\n\n");
        text += entry(command.option, shownWord(command));
        for (const QString& taken : command.options)
            text += entry(*option(taken));
        return text;
    }
    return QString();
}

bool CommandTable::knows(const QString& name) const {
    for (const Command& command : m_commands) {
        if (command.option.names.contains(name))
            return true;
    }
    for (const Option& option : m_options) {
        if (option.names.contains(name))
            return true;
    }
    return false;
}

QStringList CommandTable::withoutToolkitOptions(const QStringList& arguments) const {
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QStringLiteral("--")) {
            kept.append(arguments.mid(i)); // no options after it
            break;
        }
        if (i == 0 || !argument.startsWith(u'-') || argument.size() == 1) {
            kept.append(argument);
            continue;
        }
        QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
        const qsizetype equals = name.indexOf(u'=');
        const bool hasValue = equals >= 0;
        if (hasValue)
            name.truncate(equals);
        // An option of the program's own is never the toolkit's, and one that
        // neither knows is left for the parser to call a usage error.
        if (knows(name) || !ToolkitOptions.contains(name)) {
            kept.append(argument);
            continue;
        }
        if (!hasValue && i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(u'-'))
            ++i; // its value
    }
    return kept;
}

const CommandTable::Option* CommandTable::option(const QString& optionKey) const {
    for (const Option& candidate : m_options) {
        if (key(candidate) == optionKey)
            return &candidate;
    }
    return nullptr;
}

QStringList CommandTable::takers(const QString& optionKey) const {
    QStringList names;
    for (const Command& command : m_commands) {
        if (command.options.contains(optionKey))
            names.append(QStringLiteral("--") + key(command.option));
    }
    return names;
}

// The option's lines in the help: its names and value name with `after`
// them, its description beside them and its examples under them.
QString CommandTable::entry(const Option& option, const QString& after) const {
    QString text = QStringLiteral("  ") + shown(option) + after;
    if (text.size() + 2 > DescriptionColumn)
        text += u'\n' + QString(DescriptionColumn, u' ');
    else
        text = text.leftJustified(DescriptionColumn);
    text += laidOut(option.description.split(u' ', Qt::SkipEmptyParts), DescriptionColumn,
                    DescriptionColumn, QString());
    for (const QString& example : option.examples) {
        const QString line =
            example.contains(QStringLiteral("%1")) ? example.arg(m_program) : example;
        text += QString(ExampleColumn, u' ') +
                laidOut(wordsOf(line), ExampleColumn, ContinuationColumn, QStringLiteral(" \\"));
    }
    return text;
}

QStringList CommandTable::wordsOf(const QString& text) {
    QStringList result;
    QString word;
    bool inQuotes = false;
    for (const QChar c : text) {
        if (c == u' ' && !inQuotes) {
            if (!word.isEmpty())
                result.append(std::exchange(word, QString()));
            continue;
        }
        if (c == u'"')
            inQuotes = !inQuotes;
        word.append(c);
    }
    if (!word.isEmpty())
        result.append(word);
    return result;
}
