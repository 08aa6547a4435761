#pragma once

#include "cli/CommandTable.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Clock;
struct SettingsState;
enum class DeliveryChannel; // the channel a page goes through (settings/DeliverySettings.h)

// The front ends of the program.
enum class ProgramRole {
    Desktop,     // the main window and the tray icon
    Headless,    // the schedule without a desktop (--headless)
    CommandLine, // a command-line mode (--list, --add, --send, ...)
};

// The program's command-line modes: the day list of a date, adding and
// removing items, the purge of old data, the modem commands of a page, a
// page sent now (through the channel set, or one asked for), every setting
// read, written and listed, and the items as an iCalendar file out and in.
// They work on the same day files and settings as the desktop
// program, through the same routines, and end with an exit status: 0 done,
// 1 refused input or a failed page (one line on standard error naming the
// field and the reason), 2 a usage error. Nothing here needs a display.
class CommandLine {
public:
    enum ExitStatus : int { Success = 0, Refused = 1, UsageError = 2 };

    using Writer = std::function<void(const QString& line)>;
    using Stream = std::function<void(QByteArrayView bytes)>;

    struct Environment {
        QString programFolder; // day files and KeyMap.dat
        const Clock& clock;    // today's date and the modem's waits
        Writer out;            // writes one line to standard output
        Writer err;            // writes one line to standard error
        Stream write;          // writes bytes to standard output as they are, buffered: a
                               // long listing goes out in pieces, not line by line
        // Standard input ("-" as a file), at most the given number of bytes.
        std::function<QByteArray(qint64)> readInput = {};
    };

    explicit CommandLine(Environment environment);

    // Runs what the arguments ask for (the first is the program) and gives the exit status.
    int run(const QStringList& arguments);

    // The front end the arguments ask for. --headless alone (beside the
    // desktop toolkit's own options) is the schedule without a desktop. A
    // command-line mode is asked for by an option of the program's own, a
    // word that is not the value of one of the toolkit's options (-platform
    // offscreen), or an option neither knows (a usage error, --headless
    // beside another command included). Otherwise the desktop program starts.
    static ProgramRole roleOf(const QStringList& arguments);
    // The arguments without the desktop toolkit's own options.
    static QStringList withoutToolkitOptions(const QStringList& arguments);
    // The --help text.
    static QString helpText();
    // The commands, their options and the texts --help shows of them.
    static const CommandTable& commands();
    // The manual page of the program, in the man macros.
    static QString manPage();

private:
    struct Item; // a date, kind, time and message checked as the New Item dialog checks them
    using Given = CommandTable::Given;

    // Each command's own checks of what the table gave it, then the command.
    int helpCommand(const Given& given);
    int versionCommand(const Given& given);
    int listCommand(const Given& given);
    int addCommand(const Given& given);
    int removeCommand(const Given& given);
    int purgeBeforeCommand(const Given& given);
    int dialPlanCommand(const Given& given);
    int sendCommand(const Given& given);
    int getCommand(const Given& given);
    int setCommand(const Given& given);
    int listSettingsCommand(const Given& given);
    int headlessCommand(const Given& given);
    int exportIcsCommand(const Given& given);
    int importIcsCommand(const Given& given);
    // The item of --add and --remove, or nothing when a field is refused (told on standard error).
    std::optional<Item> checkedItem(const Given& given);

    int list(const QDate& date, bool json);
    int add(const Item& item);
    int remove(const Item& item);
    int purgeBefore(const QDate& date);
    int dialPlan(const QString& message, std::optional<DeliveryChannel> channel);
    int send(const QString& message, std::optional<DeliveryChannel> channel);
    // What --dial-plan shows for a paging terminal or a text message.
    int channelPlan(const QString& message, const SettingsState& settings);
    // The channel --channel asks for; nothing when it is not given, an
    // error when it is refused (told on standard error).
    std::optional<std::optional<DeliveryChannel>> checkedChannel(const Given& given);

    int exportIcs(const QString& file);
    int importIcs(const QString& file, bool dryRun, bool replaceUnknown);

    struct SettingAccess; // the storage of the settings, for --get, --set and --list-settings

    struct Paging; // the paging runtime of one command
    // LoadSettings as the desktop program does at start (with the delivered
    // key map copied in when the folder has none); what keeps the key map
    // from being used, or nothing.
    QString loadSettings(Paging& paging);
    // Refuses a command whose setting `name` is blank; Success when it is set.
    int refuseMissing(const QStringList& missing, const QString& name);
    // The same for every blank setting a channel needs beside the COM port.
    int refuseMissingForChannel(const QStringList& missing, DeliveryChannel channel);
    std::optional<QString> checkedMessage(const QString& field, const QString& text);
    std::optional<QDate> checkedDate(const QString& field, const QString& text);
    int refuse(const QString& field, const QString& reason);
    int usage(const QString& problem);

    Environment m_env;
};

// The front end the program's arguments ask for.
ProgramRole programRole(int argc, char** argv);

// Runs the command-line mode the program's arguments ask for, without any
// window-system object (a core application only), and gives its exit status.
int runCommandLine(int argc, char** argv);
