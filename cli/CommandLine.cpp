#include "cli/CommandLine.h"

#include "ProgramIdentity.h"
#include "dispatch/ChannelSenders.h"
#include "dispatch/DialCommands.h"
#include "dispatch/EncodeMessage.h"
#include "dispatch/PageAttempt.h"
#include "dispatch/PageRecordWording.h"
#include "dispatch/PageRequest.h"
#include "dispatch/QuotedText.h"
#include "dispatch/SplicePagingSequence.h"
#include "icalendar/CalendarExport.h"
#include "icalendar/CalendarImport.h"
#include "platform/Clock.h"
#include "platform/StandardFolders.h"
#include "platform/SystemClock.h"
#include "platform/TerminalMessageBoxes.h"
#include "platform/TerminalMousePointer.h"
#include "platform/TerminalOutput.h"
#include "platform/TimeOfDay.h"
#include "platform/VisibleText.h"
#include "runtime/PagingRuntime.h"
#include "schedule/DayFileSet.h"
#include "schedule/DayFiles.h"
#include "schedule/DayList.h"
#include "schedule/MessageAlphabet.h"
#include "schedule/Purge.h"
#include "schedule/RowList.h"
#include "schedule/ScheduleKind.h"
#include "settings/DeliverySettings.h"
#include "settings/SettingsCheck.h"
#include "settings/SettingsState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <cstdio>
#include <utility>

namespace {

const QString& Program = ProgramIdentity::ExecutableName;

// The names of the kinds on the command line, by ScheduleKind value.
const QStringList KindNames = {QStringLiteral("once"), QStringLiteral("weekly"),
                               QStringLiteral("monthly"), QStringLiteral("yearly")};

QString kindName(ScheduleKind kind) {
    return KindNames.value(static_cast<int>(kind), QString::number(static_cast<int>(kind)));
}

std::optional<ScheduleKind> parseKind(const QString& text) {
    const qsizetype index = KindNames.indexOf(text.trimmed().toLower());
    if (index < 0)
        return std::nullopt;
    return static_cast<ScheduleKind>(index);
}

} // namespace

// One item as the New Item dialog would write it: a date, the kind, the
// time as "hh:mm" and the message upper-cased.
struct CommandLine::Item {
    QDate date;
    ScheduleKind kind = ScheduleKind::Once;
    QString time;
    QString message;

    QString fileName() const { return DayFileSet::forDate(date).forKind(kind); }
};

CommandLine::CommandLine(Environment environment) : m_env(std::move(environment)) {}

const CommandTable& CommandLine::commands() {
    static const CommandTable table = [] {
        // Options of --add and --remove, in the order the New Item dialog's boxes come.
        const QStringList itemOptions = {QStringLiteral("date"), QStringLiteral("time"),
                                         QStringLiteral("kind")};
        QList<CommandTable::Option> options = {
            {.names = {QStringLiteral("json")},
             .description = QStringLiteral("With --list: print a JSON array of objects with "
                                           "\"kind\", \"time\" and \"message\"."),
             .examples = {QStringLiteral("%1 --list --json")}},
            {.names = {QStringLiteral("date")},
             .valueName = QStringLiteral("DATE"),
             .description = QStringLiteral(
                 "The date, YYYY-MM-DD; default today. The kind picks the file: once on this "
                 "date, weekly on its weekday, monthly on its day number, yearly on its month "
                 "and day."),
             .examples = {QStringLiteral("--date 2024-03-15")}},
            {.names = {QStringLiteral("time")},
             .valueName = QStringLiteral("TIME"),
             .description = QStringLiteral("The time of day, as the New Item dialog takes it "
                                           "(hh:mm, h:mm, h:mm:ss, with AM/PM); stored as hh:mm."),
             .examples = {QStringLiteral("--time 8:30PM")}},
            {.names = {QStringLiteral("kind")},
             .valueName = QStringLiteral("KIND"),
             .description = QStringLiteral("once (default), weekly, monthly or yearly."),
             .examples = {QStringLiteral("--kind monthly")}},
            {.names = {QStringLiteral("dry-run")},
             .description = QStringLiteral("With --import-ics: print what would be added and "
                                           "skipped, and write nothing."),
             .examples = {QStringLiteral("%1 --import-ics rota.ics --dry-run")}},
            {.names = {QStringLiteral("replace-unknown")},
             .description = QStringLiteral(
                 "With --import-ics: replace characters a pager cannot show instead of skipping "
                 "the event: an accented letter by its letter, anything else by a blank."),
             .examples = {QStringLiteral("%1 --import-ics rota.ics --replace-unknown")}},
            {.names = {QStringLiteral("channel")},
             .valueName = QStringLiteral("CHANNEL"),
             .description = QStringLiteral(
                 "Page through CHANNEL this time, whatever the channel set: tone (tone "
                 "dialing), tap (a paging terminal), sms (a text message), wctp (the "
                 "carrier's server over HTTPS) or snpp (the carrier's SNPP server)."),
             .examples = {QStringLiteral("--channel sms")}},
        };
        // In the order a usage error names them when several are given.
        QList<CommandTable::Command> commands = {
            {.option = {.names = {QStringLiteral("list")},
                        .description = QStringLiteral(
                            "Print the items that apply to DATE (YYYY-MM-DD, default today) in "
                            "the order of the day list, one a line: kind, time, message."),
                        .examples = {QStringLiteral("%1 --list 2024-03-15")}},
             .word = QStringLiteral("DATE"),
             .wordOptional = true,
             .options = {QStringLiteral("json")},
             .parse = &CommandLine::listCommand},
            {.option = {.names = {QStringLiteral("add")},
                        .description =
                            QStringLiteral("Add an item to the day file of its kind and date."),
                        .examples = {QStringLiteral("%1 --add --date 2024-03-15 --time 08:30 "
                                                    "--kind weekly \"CALL HOME\"")}},
             .word = QStringLiteral("MESSAGE"),
             .options = itemOptions,
             .parse = &CommandLine::addCommand},
            {.option = {.names = {QStringLiteral("purge-before")},
                        .valueName = QStringLiteral("DATE"),
                        .description = QStringLiteral(
                            "Delete the files of one-time items of every date before DATE, "
                            "without asking, and print each file deleted. Weekly, monthly and "
                            "yearly items stay."),
                        .examples = {QStringLiteral("%1 --purge-before 2024-03-15")}},
             .parse = &CommandLine::purgeBeforeCommand},
            {.option = {.names = {QStringLiteral("remove")},
                        .description = QStringLiteral(
                            "Remove every item of that day file with that time and message "
                            "(exit status 1 when there is none)."),
                        .examples = {QStringLiteral("%1 --remove --date 2024-03-15 --time 08:30 "
                                                    "--kind weekly \"CALL HOME\"")}},
             .word = QStringLiteral("MESSAGE"),
             .options = itemOptions,
             .parse = &CommandLine::removeCommand},
            {.option = {.names = {QStringLiteral("dial-plan")},
                        .valueName = QStringLiteral("MESSAGE"),
                        .description = QStringLiteral(
                            "Print what a page of MESSAGE sends to the modem on the chosen "
                            "channel with the stored settings, one write a line: a carriage "
                            "return shown as \\r, any other control character as \\xNN (a "
                            "paging terminal's block for pager 123 and ABC reads "
                            "\\x02123\\rABC\\r\\x0317;\\r), a password or PIN as ***. "
                            "For wctp the request body posted to the carrier's server, for "
                            "snpp the command lines sent to it (each ended by CR LF), a "
                            "security code as ***. Sends nothing."),
                        .examples = {QStringLiteral("%1 --dial-plan \"HI 5 A\""),
                                     QStringLiteral("%1 --dial-plan \"HI 5 A\" --channel tap"),
                                     QStringLiteral("%1 --dial-plan \"HI 5 A\" --channel wctp")}},
             .options = {QStringLiteral("channel")},
             .parse = &CommandLine::dialPlanCommand},
            {.option = {.names = {QStringLiteral("send")},
                        .valueName = QStringLiteral("MESSAGE"),
                        .description = QStringLiteral(
                            "Page MESSAGE now through the stored settings on the chosen channel, "
                            "as the Test button of the Setting dialog does, and print the outcome "
                            "and the device."),
                        .examples = {QStringLiteral("%1 --send \"TEST\""),
                                     QStringLiteral("%1 --send \"TEST\" --channel tap")}},
             .options = {QStringLiteral("channel")},
             .parse = &CommandLine::sendCommand},
            {.option = {.names = {QStringLiteral("export-ics")},
                        .valueName = QStringLiteral("FILE"),
                        .description = QStringLiteral(
                            "Write every item as an iCalendar (RFC 5545) event to FILE, or to "
                            "standard output for -: its date and time in local time, the message "
                            "as its summary with an alarm at the start, and weekly, monthly or "
                            "yearly items as a repeat rule. Other calendar programs import it."),
                        .examples = {QStringLiteral("%1 --export-ics pager.ics")}},
             .parse = &CommandLine::exportIcsCommand},
            {.option = {.names = {QStringLiteral("import-ics")},
                        .valueName = QStringLiteral("FILE"),
                        .description = QStringLiteral(
                            "Add the events of an iCalendar file (standard input for -) as "
                            "items, their times in local time, and print each item added and "
                            "each event skipped with the reason: rules the day files cannot hold "
                            "(every 2 weeks, several days, an end, left-out dates, all-day "
                            "events), characters outside the pager alphabet, a summary longer "
                            "than 160 characters (what a text message carries), items already "
                            "there, an event that cannot be read. Importing a file twice, or an "
                            "event written twice under one UID, adds nothing twice."),
                        .examples = {QStringLiteral("%1 --import-ics rota.ics")}},
             .options = {QStringLiteral("dry-run"), QStringLiteral("replace-unknown")},
             .parse = &CommandLine::importIcsCommand},
            {.option = {.names = {QStringLiteral("get")},
                        .valueName = QStringLiteral("KEY"),
                        .description = QStringLiteral(
                            "Print the stored value of the setting KEY (--list-settings names "
                            "them); a password or PIN as *** when one is kept."),
                        .examples = {QStringLiteral("%1 --get channel")}},
             .parse = &CommandLine::getCommand},
            {.option = {.names = {QStringLiteral("set")},
                        .valueName = QStringLiteral("KEY"),
                        .description = QStringLiteral(
                            "Store VALUE as the setting KEY, checked as the dialogs check it "
                            "(exit status 1 with the reason when it is refused); a channel is "
                            "chosen once its own settings are stored. A VALUE of - is read "
                            "from standard input, keeping a password or PIN out of the list "
                            "of processes: one line, refused when more lines or a NUL "
                            "follow. A running program reads the settings when it "
                            "starts."),
                        .examples = {QStringLiteral("%1 --set tap.number 5551234"),
                                     QStringLiteral("%1 --set port-map.COM1 /dev/ttyACM0"),
                                     QStringLiteral("%1 --set channel tap"),
                                     QStringLiteral("%1 --set sms.pin - < pin.txt")}},
             .word = QStringLiteral("VALUE"),
             .wordHint = QStringLiteral("\"\" to clear it, - to read it from standard input"),
             .parse = &CommandLine::setCommand},
            {.option = {.names = {QStringLiteral("list-settings")},
                        .description = QStringLiteral(
                            "Print every setting, its value (a password or PIN as ***) and what "
                            "it means."),
                        .examples = {QStringLiteral("%1 --list-settings")}},
             .parse = &CommandLine::listSettingsCommand},
            // Run by the program's start routine itself; known here for the
            // help text and so that it is refused together with another command.
            {.option = {.names = {QStringLiteral("headless")},
                        .description = QStringLiteral(
                            "Run today's schedule without any window or tray, as the desktop "
                            "program does hidden: page each item at its time through the stored "
                            "settings, go on to the next day at midnight, and write one line a "
                            "page with its outcome to standard error. Follows changes other "
                            "programs make to today's items. Ends cleanly on SIGTERM, SIGINT, "
                            "SIGHUP, SIGQUIT or SIGUSR1; "
                            "refused while another copy of the program runs."),
                        .examples = {QStringLiteral("%1 --headless 2>>pages.log")}},
             .parse = &CommandLine::headlessCommand},
            {.option = {.names = {QStringLiteral("h"), QStringLiteral("help")},
                        .description = QStringLiteral(
                            "Show this text; beside a command, the part of it about that command."),
                        .examples = {QStringLiteral("%1 --help"),
                                     QStringLiteral("%1 --add --help")}},
             .parse = &CommandLine::helpCommand,
             .overrides = true},
            {.option = {.names = {QStringLiteral("v"), QStringLiteral("version")},
                        .description = QStringLiteral("Show the program's version."),
                        .examples = {QStringLiteral("%1 --version")}},
             .parse = &CommandLine::versionCommand,
             .overrides = true},
        };
        return CommandTable(Program, std::move(commands), std::move(options));
    }();
    return table;
}

QStringList CommandLine::withoutToolkitOptions(const QStringList& arguments) {
    return commands().withoutToolkitOptions(arguments);
}

ProgramRole CommandLine::roleOf(const QStringList& arguments) {
    const QStringList kept = withoutToolkitOptions(arguments);
    if (kept.size() <= 1)
        return ProgramRole::Desktop;
    if (kept == QStringList{kept.constFirst(), QStringLiteral("--headless")})
        return ProgramRole::Headless;
    return ProgramRole::CommandLine;
}

QString CommandLine::helpText() {
    return QStringLiteral(
               "Usage: %1 [COMMAND] [OPTION]... [MESSAGE]\n"
               "Pages scheduled messages through a modem or a paging carrier's server.\n"
               "\n"
               "Without options the program starts on the desktop and lives in the system\n"
               "tray. With one of the commands below it works on the same day files and\n"
               "settings from a terminal or a script, prints its result and ends.\n"
               "\n")
               .arg(Program) +
           commands().describe() +
           QStringLiteral(
               "\n"
               "MESSAGE takes capital letters, digits, the blank and $ % & - . ?; small\n"
               "letters are raised to capitals, any other character is refused. Quote a\n"
               "message with blanks; put -- before a message that starts with -, and\n"
               "before a value that is --help or -h itself (--help anywhere after a command\n"
               "shows that command's help and does nothing else):\n"
               "                         %1 --add --time 07:00 -- \"-5 DEGREES\"\n"
               "                         %1 --send -- --help\n"
               "\n"
               "Exit status: 0 done; 1 refused input, no such item, a file that could not\n"
               "be changed or a page that did not go through (one line on standard error\n"
               "names the field and the reason); 2 a usage error (an unknown option, a\n"
               "MESSAGE or an option's value left out, options that do not go together);\n"
               "78 --headless with incomplete settings (a service is not started again).\n"
               "\n"
               "Files: the day files and KeyMap.dat in $XDG_DATA_HOME/%1/\n"
               "(normally ~/.local/share/%1/), the settings in\n"
               "$XDG_CONFIG_HOME/%1/ (normally ~/.config/%1/),\n"
               "the page log page-log.jsonl in $XDG_STATE_HOME/%1/ (normally\n"
               "~/.local/state/%1/).\n"
               "\n"
               "More in man %1, and in the help document the Help buttons open.")
               .arg(Program);
}

int CommandLine::run(const QStringList& arguments) {
    const CommandTable::Selection selection = commands().select(withoutToolkitOptions(arguments));
    if (!selection.command)
        return usage(selection.problem);
    return (this->*selection.command->parse)(selection.given);
}

int CommandLine::helpCommand(const Given& given) {
    // Beside one command, the part of the text that describes it.
    QStringList others = given.commands;
    others.removeAll(QStringLiteral("help"));
    const QString text =
        others.size() == 1 ? commands().describe(others.constFirst()).chopped(1) : helpText();
    for (const QString& line : text.split(u'\n'))
        m_env.out(line);
    return Success;
}

int CommandLine::versionCommand(const Given&) {
    m_env.out(Program + u' ' + ProgramIdentity::Version);
    return Success;
}

int CommandLine::listCommand(const Given& given) {
    QDate date = m_env.clock.today();
    if (!given.positional.isEmpty()) {
        const auto checked = checkedDate(QStringLiteral("DATE"), given.positional.constFirst());
        if (!checked)
            return Refused;
        date = *checked;
    }
    return list(date, given.isSet(QStringLiteral("json")));
}

int CommandLine::addCommand(const Given& given) {
    const auto item = checkedItem(given);
    return item ? add(*item) : Refused;
}

int CommandLine::removeCommand(const Given& given) {
    const auto item = checkedItem(given);
    return item ? remove(*item) : Refused;
}

int CommandLine::purgeBeforeCommand(const Given& given) {
    const auto date =
        checkedDate(QStringLiteral("--purge-before"), given.value(QStringLiteral("purge-before")));
    return date ? purgeBefore(*date) : Refused;
}

int CommandLine::dialPlanCommand(const Given& given) {
    const auto message =
        checkedMessage(QStringLiteral("--dial-plan"), given.value(QStringLiteral("dial-plan")));
    if (!message)
        return Refused;
    const auto channel = checkedChannel(given);
    return channel ? dialPlan(*message, *channel) : Refused;
}

int CommandLine::sendCommand(const Given& given) {
    const auto message =
        checkedMessage(QStringLiteral("--send"), given.value(QStringLiteral("send")));
    if (!message)
        return Refused;
    const auto channel = checkedChannel(given);
    return channel ? send(*message, *channel) : Refused;
}

std::optional<std::optional<DeliveryChannel>> CommandLine::checkedChannel(const Given& given) {
    if (!given.isSet(QStringLiteral("channel")))
        return std::optional<DeliveryChannel>();
    const QString text = given.value(QStringLiteral("channel"));
    const auto channel = DeliveryChannels::fromName(text);
    if (!channel) {
        refuse(QStringLiteral("--channel"), quoted(text) +
                                                QStringLiteral(" is not a channel: use ") +
                                                DeliveryChannels::names());
        return std::nullopt;
    }
    return channel;
}

int CommandLine::headlessCommand(const Given&) {
    // --headless alone never comes here: the start routine runs it.
    return usage(QStringLiteral("--headless takes no other options"));
}

int CommandLine::exportIcsCommand(const Given& given) {
    const QString file = given.value(QStringLiteral("export-ics"));
    if (file.isEmpty())
        return refuse(QStringLiteral("--export-ics"), QStringLiteral("FILE cannot be blank."));
    return exportIcs(file);
}

int CommandLine::importIcsCommand(const Given& given) {
    const QString file = given.value(QStringLiteral("import-ics"));
    if (file.isEmpty())
        return refuse(QStringLiteral("--import-ics"), QStringLiteral("FILE cannot be blank."));
    return importIcs(file, given.isSet(QStringLiteral("dry-run")),
                     given.isSet(QStringLiteral("replace-unknown")));
}

std::optional<CommandLine::Item> CommandLine::checkedItem(const Given& given) {
    // The fields in the order the dialog's boxes come.
    Item item;
    item.date = m_env.clock.today();
    if (given.isSet(QStringLiteral("date"))) {
        const auto date =
            checkedDate(QStringLiteral("--date"), given.value(QStringLiteral("date")));
        if (!date)
            return std::nullopt;
        item.date = *date;
    }
    if (given.isSet(QStringLiteral("kind"))) {
        const QString text = given.value(QStringLiteral("kind"));
        const auto kind = parseKind(text);
        if (!kind) {
            refuse(QStringLiteral("--kind"), quoted(text) + QStringLiteral(" is not a kind: use ") +
                                                 KindNames.join(QStringLiteral(", ")));
            return std::nullopt;
        }
        item.kind = *kind;
    }
    const QString timeText = given.value(QStringLiteral("time")).trimmed();
    if (timeText.isEmpty()) {
        refuse(QStringLiteral("--time"), QStringLiteral("Time cannot be blank."));
        return std::nullopt;
    }
    const auto time = TimeOfDay::normalise(timeText);
    if (!time) {
        refuse(QStringLiteral("--time"), QStringLiteral("Invalid Time! (") + quoted(timeText) +
                                             QStringLiteral(" is not a time of day)"));
        return std::nullopt;
    }
    item.time = *time;
    const auto message =
        checkedMessage(QStringLiteral("MESSAGE"),
                       given.positional.isEmpty() ? QString() : given.positional.constFirst());
    if (!message)
        return std::nullopt;
    item.message = *message;
    return item;
}

int CommandLine::list(const QDate& date, bool json) {
    RowList dayList;
    DayList::LoadItemsForDate(dayList, m_env.programFolder, date);
    // Written item by item: a long day list never stands in memory a second
    // time as one document, and its lines do not each wait for the terminal.
    if (json) {
        m_env.write("[");
        bool first = true;
        for (const RowList::Row& row : dayList.rows()) {
            if (!std::exchange(first, false))
                m_env.write(",");
            const QJsonObject item{
                {QStringLiteral("kind"), kindName(static_cast<ScheduleKind>(row.icon))},
                {QStringLiteral("time"), row.text},
                {QStringLiteral("message"), row.subItem}};
            m_env.write(QJsonDocument(item).toJson(QJsonDocument::Compact));
        }
        m_env.write("]\n");
        return Success;
    }
    for (const RowList::Row& row : dayList.rows())
        // A record written by hand may hold control characters: shown escaped.
        m_env.write(QStringLiteral("%1  %2  %3\n")
                        .arg(kindName(static_cast<ScheduleKind>(row.icon)).leftJustified(7),
                             VisibleText::of(row.text), VisibleText::of(row.subItem))
                        .toLocal8Bit());
    return Success;
}

int CommandLine::add(const Item& item) {
    StandardFolders::ensureFolder(m_env.programFolder);
    const DayFiles files(m_env.programFolder);
    const EditOutcome outcome = files.AppendItem(item.fileName(), item.time, item.message);
    if (!outcome.done())
        return refuse(QStringLiteral("--add"), outcome.failure);
    m_env.out(QStringLiteral("Added to %1: %2 %3").arg(item.fileName(), item.time, item.message));
    return Success;
}

int CommandLine::remove(const Item& item) {
    const DayFiles files(m_env.programFolder);
    const QString path = files.path(item.fileName());
    // A file without the item is left untouched.
    const EditOutcome outcome =
        files.RemoveItem(item.fileName(), item.time, item.message, DayFiles::Unmatched::LeaveFile);
    if (!outcome.done())
        return refuse(QStringLiteral("--remove"), outcome.failure);
    const int found = outcome.matched;
    if (found == 0)
        return refuse(QStringLiteral("--remove"),
                      QStringLiteral("no %1 item at %2 with the message %3 in %4")
                          .arg(kindName(item.kind), item.time, quoted(item.message), path));
    m_env.out(QStringLiteral("Removed from %1: %2 %3%4")
                  .arg(item.fileName(), item.time, item.message,
                       found > 1 ? QStringLiteral(" (%1 records)").arg(found) : QString()));
    return Success;
}

int CommandLine::purgeBefore(const QDate& date) {
    const QDir folder(m_env.programFolder);
    const Purge::Outcome outcome = Purge::purgeBefore(m_env.programFolder, date);
    if (!outcome.failure.isEmpty())
        return refuse(QStringLiteral("--purge-before"), outcome.failure);
    for (const QString& name : outcome.deleted)
        m_env.out(folder.filePath(name));
    // A purge that left files behind is never reported as done.
    for (const QString& name : outcome.kept)
        refuse(QStringLiteral("--purge-before"),
               QStringLiteral("could not delete ") + folder.filePath(name));
    return outcome.complete() ? Success : Refused;
}

int CommandLine::exportIcs(const QString& file) {
    const CalendarExport::Result exported =
        CalendarExport::exportFolder(m_env.programFolder, m_env.clock.now());
    for (const QString& skipped : exported.skipped)
        m_env.err(Program + QStringLiteral(": --export-ics: left out ") + skipped);
    if (file == QStringLiteral("-")) {
        m_env.write(exported.text);
        return Success;
    }
    // Written whole or not at all: a file that was there stays until the new one is complete.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(exported.text) != exported.text.size() ||
        !out.commit())
        return refuse(QStringLiteral("--export-ics"),
                      file + QStringLiteral(": ") + out.errorString());
    m_env.out((exported.events == 1 ? QStringLiteral("Exported %1 item to %2")
                                    : QStringLiteral("Exported %1 items to %2"))
                  .arg(exported.events)
                  .arg(file));
    return Success;
}

int CommandLine::importIcs(const QString& file, bool dryRun, bool replaceUnknown) {
    const auto tooLarge = [&] {
        return refuse(QStringLiteral("--import-ics"),
                      file + QStringLiteral(": larger than %1 MiB, more than any calendar "
                                            "of pages")
                                 .arg(CalendarImport::LongestFile / (1024 * 1024)));
    };
    QByteArray text;
    if (file == QStringLiteral("-")) {
        // One byte past the bound tells a calendar too large from one that fits.
        text = m_env.readInput ? m_env.readInput(CalendarImport::LongestFile + 1) : QByteArray();
        if (text.size() > CalendarImport::LongestFile)
            return tooLarge();
    } else {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return refuse(QStringLiteral("--import-ics"),
                          file + QStringLiteral(": ") + in.errorString());
        if (in.size() > CalendarImport::LongestFile)
            return tooLarge();
        text = in.read(CalendarImport::LongestFile);
    }
    const CalendarImport::Plan plan = CalendarImport::plan(std::move(text), m_env.programFolder,
                                                           {.replaceUnknown = replaceUnknown});
    if (!plan.failure.isEmpty())
        return refuse(QStringLiteral("--import-ics"), file + QStringLiteral(": ") + plan.failure);

    // An item added is told as --add tells it: "Added to Mondays.pdt: 08:30 CALL HOME".
    const auto describeAddition = [](const CalendarImport::Addition& added) {
        return added.fileName + QStringLiteral(": ") + added.time + u' ' + added.message;
    };
    const auto listSkipped = [this, &plan](const QString& word) {
        for (const CalendarImport::Skip& skip : plan.skipped)
            m_env.out(word + CalendarImport::describe(skip));
    };
    if (dryRun) {
        for (const CalendarImport::Addition& addition : plan.additions)
            m_env.out(QStringLiteral("Would add to ") + describeAddition(addition));
        listSkipped(QStringLiteral("Would skip "));
        m_env.out(QStringLiteral("%1 to add, %2 to skip; nothing written")
                      .arg(plan.additions.size())
                      .arg(plan.skipped.size()));
        return Success;
    }
    StandardFolders::ensureFolder(m_env.programFolder);
    const CalendarImport::Result result = CalendarImport::apply(plan, m_env.programFolder);
    for (const CalendarImport::Addition& addition : plan.additions.first(result.added))
        m_env.out(QStringLiteral("Added to ") + describeAddition(addition));
    listSkipped(QStringLiteral("Skipped "));
    if (!result.failure.isEmpty())
        return refuse(QStringLiteral("--import-ics"),
                      result.failure + QStringLiteral(" (%1 of %2 items added)")
                                           .arg(result.added)
                                           .arg(plan.additions.size()));
    m_env.out(QStringLiteral("%1 added, %2 skipped").arg(result.added).arg(plan.skipped.size()));
    return Success;
}

// The paging runtime of one command. What the settings store would show in
// boxes while the settings are read is kept for the command to report;
// boxes of the page itself (a failed page) are lines on standard error.
struct CommandLine::Paging {
    // A read-only command's settings are read without creating or changing a file.
    enum class Access { PageSending, ReadOnly };

    explicit Paging(CommandLine& commandLine, Access access = Access::PageSending)
        : boxes([this, &commandLine](const QString& text) {
              if (reading)
                  shown.append(text);
              else
                  commandLine.m_env.err(Program + QStringLiteral(": ") + text);
          }),
          runtime(settings, commandLine.m_env.programFolder,
                  {commandLine.m_env.clock, boxes, pointer,
                   [&commandLine](const QString& text) {
                       commandLine.m_env.err(Program + QStringLiteral(": ") + text);
                   },
                   true, access == Access::ReadOnly}) {}

    SettingsState settings;
    bool reading = false;
    QStringList shown;
    TerminalMessageBoxes boxes;
    TerminalMousePointer pointer;
    PagingRuntime runtime;
};

QString CommandLine::loadSettings(Paging& paging) {
    paging.reading = true;
    paging.runtime.loadSettings();
    paging.reading = false;
    // A page keyed through a key map that could not be read, or that lacks
    // codes, would carry the wrong codes; unattended execution keeps
    // LoadSettings quiet about it.
    if (!paging.shown.isEmpty())
        return paging.shown.join(u' ');
    return paging.runtime.readiness().keyMapProblem;
}

int CommandLine::refuseMissing(const QStringList& missing, const QString& name) {
    if (!missing.contains(name))
        return Success;
    if (name == QStringLiteral("COMPort"))
        return refuse(name, QStringLiteral("Modem COM Port cannot be blank. (set it in the "
                                           "Setting dialog, or with --set com-port VALUE)"));
    return refuse(name, QStringLiteral("Paging Sequence cannot be blank. (set it in the Setting "
                                       "dialog, or with --set paging-sequence VALUE)"));
}

int CommandLine::refuseMissingForChannel(const QStringList& missing, DeliveryChannel channel) {
    for (const QString& name : missing) {
        if (name == QStringLiteral("COMPort") || name == QStringLiteral("PageSequence"))
            continue;
        return refuse(name, QStringLiteral("cannot be blank for the channel %1. (set it in the "
                                           "Delivery dialog, or with --set %2 VALUE)")
                                .arg(DeliveryChannels::name(channel), name));
    }
    return Success;
}

int CommandLine::channelPlan(const QString& message, const SettingsState& settings) {
    if (const int status =
            refuseMissingForChannel(SettingsCheck::missing(settings), settings.Delivery.channel))
        return status;
    const PagePlan plan = ChannelSenders::plan(settings.Delivery.channel, settings.Delivery,
                                               message, m_env.clock.now());
    if (!plan.refusal.isEmpty())
        return refuse(QStringLiteral("--dial-plan"), plan.refusal);
    if (!plan.body.isEmpty())
        m_env.write(plan.body);
    for (const QString& line : plan.lines)
        m_env.out(line);
    return Success;
}

int CommandLine::dialPlan(const QString& message, std::optional<DeliveryChannel> channel) {
    // The dial plan sends nothing and so writes nothing either.
    Paging paging(*this, Paging::Access::ReadOnly);
    SettingsState& settings = paging.settings;
    const QString keyMapFailure = loadSettings(paging);
    // A damaged settings hive is named rather than its settings called blank.
    if (const QString damaged = paging.runtime.readiness().damagedSettings; !damaged.isEmpty())
        return refuse(QStringLiteral("--dial-plan"), damaged);
    if (channel)
        settings.Delivery.channel = *channel;
    if (settings.Delivery.channel != DeliveryChannel::Tone)
        return channelPlan(message, settings);
    const QStringList missing = paging.runtime.readiness().missing;
    if (const int status = refuseMissing(missing, QStringLiteral("PageSequence")))
        return status;
    const PagingSplice splice =
        SplicePagingSequence(settings.PagingSequence, EncodeMessage(message, settings.KeyMap));
    if (!splice.ok())
        return refuse(
            QStringLiteral("PageSequence"),
            splice.problem == PagingSplice::Problem::NoMessagePlace
                ? QStringLiteral("there is no \"<M>\" for the message in ") +
                      quoted(settings.PagingSequence)
                : QStringLiteral("\"<M>\" stands before the number to dial (\"DT\") in ") +
                      quoted(settings.PagingSequence));
    if (!keyMapFailure.isEmpty())
        return refuse(QStringLiteral("KeyMap.dat"), keyMapFailure);
    if (const QString problem = DialCommand::pageProblem(splice); !problem.isEmpty())
        return refuse(QStringLiteral("--dial-plan"), problem);
    for (const QString& command : DialCommands(splice))
        m_env.out(command + QStringLiteral("\\r"));
    return Success;
}

int CommandLine::send(const QString& message, std::optional<DeliveryChannel> channel) {
    Paging paging(*this);
    SettingsState& settings = paging.settings;
    const QString keyMapFailure = loadSettings(paging);
    if (const QString damaged = paging.runtime.readiness().damagedSettings; !damaged.isEmpty())
        return refuse(QStringLiteral("--send"), damaged);
    if (channel)
        settings.Delivery.channel = *channel;
    const bool tone = settings.Delivery.channel == DeliveryChannel::Tone;
    const QStringList missing = paging.runtime.readiness().missing;
    for (const QString& name : {QStringLiteral("COMPort"), QStringLiteral("PageSequence")})
        if (const int status = refuseMissing(missing, name))
            return status;
    if (const int status = refuseMissingForChannel(missing, settings.Delivery.channel))
        return status;
    // Only tone dialing keys the message through the key map.
    if (tone && !keyMapFailure.isEmpty())
        return refuse(QStringLiteral("KeyMap.dat"), keyMapFailure);
    // Stored settings the channel cannot trust (the page would be refused).
    if (!tone && !settings.Delivery.storedProblem.isEmpty())
        return refuse(QStringLiteral("--send"), settings.Delivery.storedProblem);
    // On a terminal every failure is told: nothing there waits for a box to close.
    settings.NoMessages = QStringLiteral("0");

    // The page leaves its record in the page log as a test page of the
    // Setting dialog does; a log that cannot be written is told at once.
    const PageAttempt attempt = paging.runtime.sender().SendPage(message, PageRequest::test());

    const QString by = PageRecordWording::channelPhrase(attempt);
    const QString way = PageRecordWording::routePhrase(attempt);
    if (attempt.failed())
        return refuse(QStringLiteral("--send"),
                      QStringLiteral("the page") + by + QStringLiteral(" did not go ") + way);
    m_env.out(QStringLiteral("Page sent") + by + u' ' + way +
              PageRecordWording::trackingPhrase(attempt) + u'.');
    return Success;
}

std::optional<QString> CommandLine::checkedMessage(const QString& field, const QString& text) {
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

std::optional<QDate> CommandLine::checkedDate(const QString& field, const QString& text) {
    static const QRegularExpression iso(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})$"));
    const QRegularExpressionMatch match = iso.match(text);
    if (match.hasMatch()) {
        const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                         match.captured(3).toInt());
        if (date.isValid())
            return date;
    }
    refuse(field, quoted(text) + QStringLiteral(" is not a date: use YYYY-MM-DD"));
    return std::nullopt;
}

int CommandLine::refuse(const QString& field, const QString& reason) {
    m_env.err(Program + QStringLiteral(": ") + field + QStringLiteral(": ") + reason);
    return Refused;
}

int CommandLine::usage(const QString& problem) {
    m_env.err(Program + QStringLiteral(": ") + problem + QStringLiteral(" (see ") + Program +
              QStringLiteral(" --help)"));
    return UsageError;
}

namespace {

QStringList argumentList(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace

ProgramRole programRole(int argc, char** argv) {
    return CommandLine::roleOf(argumentList(argc, argv));
}

int runCommandLine(int argc, char** argv) {
    const QStringList arguments = argumentList(argc, argv);

    // Only the core of the toolkit: the modes run without a display.
    std::optional<QCoreApplication> application;
    if (!QCoreApplication::instance())
        application.emplace(argc, argv);
    QCoreApplication::setApplicationName(ProgramIdentity::FolderName);
    QCoreApplication::setApplicationVersion(ProgramIdentity::Version);

    SystemClock clock;
    CommandLine commandLine({StandardFolders::programFolder(), clock,
                             &TerminalOutput::standardOutput, &TerminalOutput::standardError,
                             [](QByteArrayView bytes) {
                                 std::fwrite(bytes.data(), 1, std::size_t(bytes.size()), stdout);
                             },
                             [](qint64 most) {
                                 // A pipe gives what has come so far: read on to the end.
                                 QFile in;
                                 QByteArray bytes;
                                 if (!in.open(stdin, QIODevice::ReadOnly))
                                     return bytes;
                                 while (bytes.size() < most) {
                                     const QByteArray part = in.read(most - bytes.size());
                                     if (part.isEmpty())
                                         break;
                                     bytes += part;
                                 }
                                 return bytes;
                             }});
    const int status = commandLine.run(arguments);
    std::fflush(stdout); // what `write` left in the buffer
    return status;
}
