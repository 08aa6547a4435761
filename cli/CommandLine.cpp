#include "cli/CommandLine.h"

#include "ProgramIdentity.h"
#include "cli/TerminalMessageBoxes.h"
#include "cli/TerminalMousePointer.h"
#include "dispatch/DialCommands.h"
#include "dispatch/DispatchState.h"
#include "dispatch/EncodeMessage.h"
#include "dispatch/PageRequest.h"
#include "dispatch/SplicePagingSequence.h"
#include "platform/Clock.h"
#include "platform/StandardFolders.h"
#include "platform/SystemClock.h"
#include "platform/TimeOfDay.h"
#include "runtime/PagingRuntime.h"
#include "schedule/DayFileSet.h"
#include "schedule/DayFiles.h"
#include "schedule/DayList.h"
#include "schedule/MessageAlphabet.h"
#include "schedule/Purge.h"
#include "schedule/RowList.h"
#include "schedule/ScheduleKind.h"
#include "settings/SettingsState.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <cstdio>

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

QString quoted(const QString& text) {
    return u'"' + text + u'"';
}

// What the desktop toolkit takes from a program's arguments itself, with and
// without a value; none of them asks for a command-line mode.
const QSet<QString> ToolkitOptionsWithValue = {QStringLiteral("platform"),
                                               QStringLiteral("platformpluginpath"),
                                               QStringLiteral("platformtheme"),
                                               QStringLiteral("plugin"),
                                               QStringLiteral("qwindowgeometry"),
                                               QStringLiteral("qwindowicon"),
                                               QStringLiteral("qwindowtitle"),
                                               QStringLiteral("display"),
                                               QStringLiteral("geometry"),
                                               QStringLiteral("style"),
                                               QStringLiteral("stylesheet"),
                                               QStringLiteral("session"),
                                               QStringLiteral("title")};
const QSet<QString> ToolkitFlags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                    QStringLiteral("nograb"), QStringLiteral("dograb"),
                                    QStringLiteral("sync")};

void writeLine(std::FILE* stream, const QString& line) {
    std::fputs((line + u'\n').toLocal8Bit().constData(), stream);
    // Lines keep their order when both streams go to one place.
    std::fflush(stream);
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

QStringList CommandLine::withoutToolkitOptions(const QStringList& arguments) {
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QStringLiteral("--")) {
            kept.append(arguments.mid(i)); // no options after it
            break;
        }
        if (i == 0 || !argument.startsWith(u'-')) {
            kept.append(argument);
            continue;
        }
        QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
        const qsizetype equals = name.indexOf(u'=');
        const bool hasValue = equals >= 0;
        if (hasValue)
            name.truncate(equals);
        if (ToolkitOptionsWithValue.contains(name)) {
            if (!hasValue)
                ++i; // its value follows
            continue;
        }
        if (ToolkitFlags.contains(name) && !hasValue)
            continue;
        kept.append(argument);
    }
    return kept;
}

bool CommandLine::wanted(const QStringList& arguments) {
    const QStringList kept = withoutToolkitOptions(arguments);
    // --headless alone is the schedule without a desktop, which the start
    // routine runs; beside anything else it is a usage error of this parser.
    return kept.size() > 1 && kept != QStringList{kept.constFirst(), QStringLiteral("--headless")};
}

QString CommandLine::helpText() {
    // Every option with an example, as a manual page would give it.
    return QStringLiteral(
               "Usage: %1 [COMMAND] [OPTION]... [MESSAGE]\n"
               "Pages scheduled messages through a modem.\n"
               "\n"
               "Without options the program starts on the desktop and lives in the system\n"
               "tray. With one of the commands below it works on the same day files and\n"
               "settings from a terminal or a script, prints its result and ends.\n"
               "\n"
               "Commands:\n"
               "  --list [DATE]        Print the items that apply to DATE (YYYY-MM-DD,\n"
               "                       default today) in the order of the day list, one a\n"
               "                       line: kind, time, message.\n"
               "                         %1 --list 2024-03-15\n"
               "  --json               With --list: print a JSON array of objects with\n"
               "                       \"kind\", \"time\" and \"message\".\n"
               "                         %1 --list --json\n"
               "  --add                Add an item to the day file of its kind and date.\n"
               "                         %1 --add --date 2024-03-15 --time 08:30 \\\n"
               "                             --kind weekly \"CALL HOME\"\n"
               "  --remove             Remove every item of that day file with that time\n"
               "                       and message (exit status 1 when there is none).\n"
               "                         %1 --remove --date 2024-03-15 --time 08:30 \\\n"
               "                             --kind weekly \"CALL HOME\"\n"
               "  --purge-before DATE  Delete the files of one-time items of every date\n"
               "                       before DATE, without asking, and print each file\n"
               "                       deleted. Weekly, monthly and yearly items stay.\n"
               "                         %1 --purge-before 2024-03-15\n"
               "  --dial-plan MESSAGE  Print the commands a page of MESSAGE sends to the\n"
               "                       modem with the stored settings, one a line, the\n"
               "                       carriage return that ends each shown as \\r. Sends\n"
               "                       nothing.\n"
               "                         %1 --dial-plan \"HI 5 A\"\n"
               "  --send MESSAGE       Page MESSAGE now through the stored settings, as the\n"
               "                       Test button of the Setting dialog does, and print\n"
               "                       the outcome and the device.\n"
               "                         %1 --send \"TEST\"\n"
               "  --headless           Run today's schedule without any window or tray, as\n"
               "                       the desktop program does hidden: page each item at\n"
               "                       its time through the stored settings, go on to the\n"
               "                       next day at midnight, and write one line a page with\n"
               "                       its outcome to standard error. Follows changes other\n"
               "                       programs make to today's items. Ends cleanly on\n"
               "                       SIGTERM or SIGINT; refused while another copy of the\n"
               "                       program runs.\n"
               "                         %1 --headless 2>>pages.log\n"
               "  -h, --help           Show this text.\n"
               "                         %1 --help\n"
               "  -v, --version        Show the program's version.\n"
               "                         %1 --version\n"
               "\n"
               "Options of --add and --remove:\n"
               "  --date DATE          The date, YYYY-MM-DD; default today. The kind picks\n"
               "                       the file: once on this date, weekly on its weekday,\n"
               "                       monthly on its day number, yearly on its month and day.\n"
               "                         --date 2024-03-15\n"
               "  --time TIME          The time of day, as the New Item dialog takes it\n"
               "                       (hh:mm, h:mm, h:mm:ss, with AM/PM); stored as hh:mm.\n"
               "                         --time 8:30PM\n"
               "  --kind KIND          once (default), weekly, monthly or yearly.\n"
               "                         --kind monthly\n"
               "\n"
               "MESSAGE takes capital letters, digits, the blank and $ % & - . ?; small\n"
               "letters are raised to capitals, any other character is refused. Quote a\n"
               "message with blanks; put -- before a message that starts with -:\n"
               "                         %1 --add --time 07:00 -- \"-5 DEGREES\"\n"
               "\n"
               "Exit status: 0 done; 1 refused input, no such item, a file that could not\n"
               "be changed or a page that did not go through (one line on standard error\n"
               "names the field and the reason); 2 a usage error.\n"
               "\n"
               "Files: the day files and KeyMap.dat in $XDG_DATA_HOME/%1/ (normally\n"
               "~/.local/share/%1/), the settings in $XDG_CONFIG_HOME/%1/.")
        .arg(Program);
}

int CommandLine::run(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    const QCommandLineOption listOption(QStringLiteral("list"), QString());
    const QCommandLineOption jsonOption(QStringLiteral("json"), QString());
    const QCommandLineOption addOption(QStringLiteral("add"), QString());
    const QCommandLineOption removeOption(QStringLiteral("remove"), QString());
    const QCommandLineOption purgeOption(QStringLiteral("purge-before"), QString(),
                                         QStringLiteral("DATE"));
    const QCommandLineOption dialPlanOption(QStringLiteral("dial-plan"), QString(),
                                            QStringLiteral("MESSAGE"));
    const QCommandLineOption sendOption(QStringLiteral("send"), QString(),
                                        QStringLiteral("MESSAGE"));
    const QCommandLineOption dateOption(QStringLiteral("date"), QString(), QStringLiteral("DATE"));
    const QCommandLineOption timeOption(QStringLiteral("time"), QString(), QStringLiteral("TIME"));
    const QCommandLineOption kindOption(QStringLiteral("kind"), QString(), QStringLiteral("KIND"));
    // Run by the program's start routine itself; known here for the help
    // text and so that it is refused together with another command.
    const QCommandLineOption headlessOption(QStringLiteral("headless"), QString());
    parser.addOptions({help, version, listOption, jsonOption, addOption, removeOption, purgeOption,
                       dialPlanOption, sendOption, dateOption, timeOption, kindOption,
                       headlessOption});

    if (!parser.parse(withoutToolkitOptions(arguments)))
        return usage(parser.errorText());
    if (parser.isSet(help)) {
        m_env.out(helpText());
        return Success;
    }
    if (parser.isSet(version)) {
        m_env.out(Program + u' ' + ProgramIdentity::Version);
        return Success;
    }

    const QList<const QCommandLineOption*> commands = {
        &listOption,     &addOption,  &purgeOption,   &removeOption,
        &dialPlanOption, &sendOption, &headlessOption};
    QStringList given;
    for (const QCommandLineOption* command : commands) {
        if (parser.isSet(*command))
            given.append(QStringLiteral("--") + command->names().constFirst());
    }
    if (given.isEmpty())
        return usage(QStringLiteral("no command given"));
    if (given.size() > 1)
        return usage(QStringLiteral("one command at a time, not ") +
                     given.join(QStringLiteral(" and ")));

    const QStringList positional = parser.positionalArguments();
    const bool itemCommand = parser.isSet(addOption) || parser.isSet(removeOption);
    if (parser.isSet(jsonOption) && !parser.isSet(listOption))
        return usage(QStringLiteral("--json goes with --list only"));
    for (const QCommandLineOption* itemOption : {&dateOption, &timeOption, &kindOption}) {
        if (parser.isSet(*itemOption) && !itemCommand)
            return usage(QStringLiteral("--%1 goes with --add and --remove only")
                             .arg(itemOption->names().constFirst()));
    }
    const bool takesPositional = itemCommand || parser.isSet(listOption);
    if (!takesPositional && !positional.isEmpty())
        return usage(QStringLiteral("unexpected argument ") + quoted(positional.constFirst()));
    // --headless alone never comes here: the start routine runs it.
    if (parser.isSet(headlessOption))
        return usage(QStringLiteral("--headless takes no other options"));
    if (positional.size() > 1)
        return usage(
            QStringLiteral("one %1 only, got %2 arguments (quote a message with blanks)")
                .arg(parser.isSet(listOption) ? QStringLiteral("DATE") : QStringLiteral("MESSAGE"))
                .arg(positional.size()));

    if (parser.isSet(listOption)) {
        QDate date = m_env.clock.today();
        if (!positional.isEmpty()) {
            const auto checked = checkedDate(QStringLiteral("DATE"), positional.constFirst());
            if (!checked)
                return Refused;
            date = *checked;
        }
        return list(date, parser.isSet(jsonOption));
    }
    if (parser.isSet(purgeOption)) {
        const auto date = checkedDate(QStringLiteral("--purge-before"), parser.value(purgeOption));
        return date ? purgeBefore(*date) : Refused;
    }
    if (parser.isSet(dialPlanOption)) {
        const auto message =
            checkedMessage(QStringLiteral("--dial-plan"), parser.value(dialPlanOption));
        return message ? dialPlan(*message) : Refused;
    }
    if (parser.isSet(sendOption)) {
        const auto message = checkedMessage(QStringLiteral("--send"), parser.value(sendOption));
        return message ? send(*message) : Refused;
    }

    // --add and --remove: the fields in the order the dialog's boxes come.
    Item item;
    item.date = m_env.clock.today();
    if (parser.isSet(dateOption)) {
        const auto date = checkedDate(QStringLiteral("--date"), parser.value(dateOption));
        if (!date)
            return Refused;
        item.date = *date;
    }
    if (parser.isSet(kindOption)) {
        const auto kind = parseKind(parser.value(kindOption));
        if (!kind)
            return refuse(QStringLiteral("--kind"), quoted(parser.value(kindOption)) +
                                                        QStringLiteral(" is not a kind: use ") +
                                                        KindNames.join(QStringLiteral(", ")));
        item.kind = *kind;
    }
    const QString timeText = parser.value(timeOption).trimmed();
    if (timeText.isEmpty())
        return refuse(QStringLiteral("--time"), QStringLiteral("Time cannot be blank."));
    const auto time = TimeOfDay::normalise(timeText);
    if (!time)
        return refuse(QStringLiteral("--time"), QStringLiteral("Invalid Time! (") +
                                                    quoted(timeText) +
                                                    QStringLiteral(" is not a time of day)"));
    item.time = *time;
    const auto message = checkedMessage(QStringLiteral("MESSAGE"),
                                        positional.isEmpty() ? QString() : positional.constFirst());
    if (!message)
        return Refused;
    item.message = *message;
    return parser.isSet(addOption) ? add(item) : remove(item);
}

int CommandLine::list(const QDate& date, bool json) {
    RowList dayList;
    DayList::LoadItemsForDate(dayList, m_env.programFolder, date);
    if (json) {
        QJsonArray items;
        for (const RowList::Row& row : dayList.rows())
            items.append(
                QJsonObject{{QStringLiteral("kind"), kindName(static_cast<ScheduleKind>(row.icon))},
                            {QStringLiteral("time"), row.text},
                            {QStringLiteral("message"), row.subItem}});
        m_env.out(QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Compact)).trimmed());
        return Success;
    }
    for (const RowList::Row& row : dayList.rows())
        m_env.out(QStringLiteral("%1  %2  %3")
                      .arg(kindName(static_cast<ScheduleKind>(row.icon)).leftJustified(7), row.text,
                           row.subItem));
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

// The paging runtime of one command. What the settings store would show in
// boxes while the settings are read is kept for the command to report;
// boxes of the page itself (a failed page) are lines on standard error.
struct CommandLine::Paging {
    explicit Paging(CommandLine& commandLine)
        : boxes([this, &commandLine](const QString& text) {
              if (reading)
                  shown.append(text);
              else
                  commandLine.m_env.err(Program + QStringLiteral(": ") + text);
          }),
          runtime(settings, dispatch, commandLine.m_env.programFolder,
                  {commandLine.m_env.clock, boxes, pointer,
                   [&commandLine](const QString& text) {
                       commandLine.m_env.err(Program + QStringLiteral(": ") + text);
                   },
                   true}) {}

    SettingsState settings;
    DispatchState dispatch;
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
        return refuse(
            name, QStringLiteral("Modem COM Port cannot be blank. (set it in the Setting dialog)"));
    return refuse(
        name, QStringLiteral("Paging Sequence cannot be blank. (set it in the Setting dialog)"));
}

int CommandLine::dialPlan(const QString& message) {
    Paging paging(*this);
    const SettingsState& settings = paging.settings;
    const QString keyMapFailure = loadSettings(paging);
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
    for (const QString& command : DialCommands(splice))
        m_env.out(command + QStringLiteral("\\r"));
    return Success;
}

int CommandLine::send(const QString& message) {
    Paging paging(*this);
    SettingsState& settings = paging.settings;
    const QString keyMapFailure = loadSettings(paging);
    const QStringList missing = paging.runtime.readiness().missing;
    for (const QString& name : {QStringLiteral("COMPort"), QStringLiteral("PageSequence")})
        if (const int status = refuseMissing(missing, name))
            return status;
    if (!keyMapFailure.isEmpty())
        return refuse(QStringLiteral("KeyMap.dat"), keyMapFailure);
    // On a terminal every failure is told: nothing there waits for a box to close.
    settings.NoMessages = QStringLiteral("0");

    // The page leaves its record in the page log as a test page of the
    // Setting dialog does; a log that cannot be written is told at once.
    const bool ran = paging.runtime.dialogue().SendPage(message, PageRequest::test());

    const QString device = paging.runtime.devicePath();
    const QString port = QStringLiteral("COM%1 (%2)")
                             .arg(settings.ComPort.trimmed(),
                                  device.isEmpty() ? QStringLiteral("no device") : device);
    if (!ran || paging.dispatch.ModemAbort != 0)
        return refuse(QStringLiteral("--send"),
                      QStringLiteral("the page did not go through ") + port);
    m_env.out(QStringLiteral("Page sent through ") + port + u'.');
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

std::optional<int> runCommandLine(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (!CommandLine::wanted(arguments))
        return std::nullopt;

    // Only the core of the toolkit: the modes run without a display.
    std::optional<QCoreApplication> application;
    if (!QCoreApplication::instance())
        application.emplace(argc, argv);
    QCoreApplication::setApplicationName(ProgramIdentity::FolderName);
    QCoreApplication::setApplicationVersion(ProgramIdentity::Version);

    SystemClock clock;
    CommandLine commandLine({StandardFolders::programFolder(), clock,
                             [](const QString& line) { writeLine(stdout, line); },
                             [](const QString& line) { writeLine(stderr, line); }});
    return commandLine.run(arguments);
}
