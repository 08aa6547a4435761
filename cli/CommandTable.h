#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

struct CommandEnvironment;

// The program's command line as one table: each command with its own option,
// the options it takes, the word it takes after them and the function that
// checks what was given and runs it; and each option with its description,
// value name and examples. The parser's options, the checks every command
// shares (one command at a time, options that go with it, the words after
// it) and the --help text all come from the same entries, so what the
// program accepts and what it describes cannot part.
class CommandTable {
public:
    // One option as --help describes it.
    struct Option {
        QStringList names{};    // one-letter name first, if any: {"h", "help"}; the last is its key
        QString valueName{};    // what it takes ("DATE"); empty for a switch
        QString description{};  // one paragraph, wrapped when shown
        QStringList examples{}; // lines shown under it; "%1" stands for the program's name
    };

    // What the arguments gave, keyed by the options' long names.
    struct Given {
        QSet<QString> options;          // every option given
        QHash<QString, QString> values; // the value of each given option that takes one
        QStringList positional;         // the words that are no option nor an option's value
        QStringList commands;           // the commands given, in the table's order

        bool isSet(const QString& key) const { return options.contains(key); }
        QString value(const QString& key) const { return values.value(key); }
    };

    // Checks what the command needs beyond the shared checks, runs it in
    // the environment and gives the exit status.
    using Parse = int (*)(const CommandEnvironment& environment, const Given& given);

    struct Command {
        Option option{};
        QString word{};            // what it takes after its options ("DATE"); empty for nothing
        bool wordOptional = false; // shown as "[DATE]"
        bool wordRepeats = false;  // takes one or more, shown as "MEMBER..."
        QString wordHint{};        // told with a missing word: how to give it
        QStringList options{};     // keys of the table's options it takes
        Parse parse = nullptr;
        bool overrides = false; // runs whatever else is given (--help, --version)
    };

    // The command the arguments ask for, with what they gave, or the usage
    // problem that stops them.
    struct Selection {
        const Command* command = nullptr;
        Given given;
        QString problem;
    };

    // `commands` in the order they are checked and described; `options` those
    // the commands take besides their own.
    CommandTable(QString program, QList<Command> commands, QList<Option> options);

    Selection select(const QStringList& arguments) const;

    // Every command with its options and examples, as --help shows them.
    QString describe() const;
    // One command (by key) with the options it takes.
    QString describe(const QString& command) const;

    // Whether the program itself takes an option of that name (any of its names).
    bool knows(const QString& name) const;
    // The arguments without the desktop toolkit's own options and their values.
    QStringList withoutToolkitOptions(const QStringList& arguments) const;

    // Every command, in the order they are checked and described.
    const QList<Command>& commands() const { return m_commands; }
    // The options the commands take besides their own.
    const QList<Option>& options() const { return m_options; }
    // The option the commands take of that key, or nullptr.
    const Option* option(const QString& key) const;

    // The words of an example as a shell reads them, a quoted part counting as one.
    static QStringList wordsOf(const QString& text);

private:
    // The arguments with each option's value read as the help describes:
    // --help or --version where a value would stand is that command, and a
    // value that is literally one of them, or starts with "-", may follow
    // "--" ("--send -- --help" is "--send=--help").
    QStringList withValuesRead(const QStringList& arguments) const;
    QStringList takers(const QString& key) const; // the commands taking an option, as "--name"
    QString entry(const Option& option, const QString& after = QString()) const;

    QString m_program;
    QList<Command> m_commands;
    QList<Option> m_options;
};
