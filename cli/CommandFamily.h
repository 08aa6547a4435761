#pragma once

#include "ProgramIdentity.h"
#include "cli/CommandEnvironment.h"
#include "cli/CommandLine.h"
#include "cli/CommandTable.h"
#include "settings/Recipients.h"

#include <QList>
#include <QString>
#include <optional>

// The rows one family of commands adds to the command table: its commands
// and the options they take besides their own.
struct CommandRows {
    QList<CommandTable::Command> commands{};
    QList<CommandTable::Option> options{};
};

// The families of commands, each in its own file with its rows and handlers.
namespace ItemCommands {
CommandRows rows(); // --list, --add, --purge-before, --remove
} // namespace ItemCommands
namespace PagingCommands {
CommandRows rows(); // --dial-plan, --send
} // namespace PagingCommands
namespace CalendarCommands {
CommandRows rows(); // --export-ics, --import-ics
} // namespace CalendarCommands
namespace SettingCommands {
CommandRows rows(); // --get, --set, --list-settings
} // namespace SettingCommands
namespace RecipientCommands {
CommandRows rows(); // --list-recipients, --add-recipient, --remove-recipient, --add-group, ...
} // namespace RecipientCommands

// What the commands of every family share: the environment they run in, the
// exit statuses, and the refusals and checks they answer with alike.
class CommandFamily {
public:
    using Given = CommandTable::Given;
    using enum CommandLine::ExitStatus;

    explicit CommandFamily(const CommandEnvironment& environment) : m_env(environment) {}

    // Tells the field and the reason on standard error: Refused.
    int refuse(const QString& field, const QString& reason) const;
    // Tells the usage problem on standard error, pointing to --help: UsageError.
    int usage(const QString& problem) const;
    // The message as a pager takes it, or nothing when it is refused (told on standard error).
    std::optional<QString> checkedMessage(const QString& field, const QString& text) const;

    // The names --to gives ("DANA;NIGHT SHIFT"), each a name a recipient or
    // group may have; nothing when one is refused (told on standard error).
    std::optional<QStringList> checkedNames(const Given& given) const;
    // The user's recipient book, or nothing when it cannot be read (told).
    std::optional<RecipientBook> userBook(const QString& field) const;
    // Whether the book knows every name; the first it does not know is told.
    bool allKnown(const QString& field, const RecipientBook& book, const QStringList& names) const;
    // The message as the pages to `names` take it: when every one of them
    // takes text, small letters and the characters their channels carry
    // stay; otherwise the pager alphabet as checkedMessage keeps it.
    std::optional<QString> checkedMessageFor(const QString& field, const QString& text,
                                             const RecipientBook& book,
                                             const QStringList& names) const;

protected:
    static inline const QString& Program = ProgramIdentity::ExecutableName;

    const CommandEnvironment& m_env;
};

// A family's handler as a row of the table runs it: the family made for this
// run, then the handler with what the arguments gave.
template <class Family, int (Family::*Handler)(const CommandTable::Given&)>
int familyHandler(const CommandEnvironment& environment, const CommandTable::Given& given) {
    Family family(environment);
    return (family.*Handler)(given);
}
