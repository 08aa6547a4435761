/*
 * Decides from the arguments which front end runs and carries a command from argv to its exit
 * status. programRole() and runCommandLine() read argv the same way and drop the toolkit's options
 * through the one table in commands(), so both judge the same words. run() lets that table choose
 * a command, then calls the handler in its row with the environment runCommandLine() built from
 * the folder, the clock and the standard streams. Help, version and the refusal of a --headless
 * that is not alone are handled here as one more family.
 */
#include "cli/CommandLine.h"

#include "ProgramIdentity.h"
#include "cli/CommandFamily.h"
#include "platform/StandardFolders.h"
#include "platform/SystemClock.h"
#include "platform/TerminalOutput.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <optional>
#include <utility>

namespace {

const QString& Program = ProgramIdentity::ExecutableName;

// --help, --version, and --headless refused beside anything else: the
// commands of the program itself rather than of its data.
class ProgramFamily final : public CommandFamily {
public:
    using CommandFamily::CommandFamily;

    // The handlers are not const because familyHandler takes a pointer to a non-const member
    // function as its template argument; a const one would not match.
    int helpCommand(const Given& given);
    int versionCommand(const Given& given);
    int headlessCommand(const Given& given);
};

int ProgramFamily::helpCommand(const Given& given) {
    // Beside one command, the part of the text that describes it.
    QStringList others = given.commands;
    // Commands are listed by their last name, so -h stands here as "help" too. --add --help leaves
    // "add" and shows that entry; --help alone leaves nothing and --list --add --help leaves two,
    // and both of these show the whole text.
    others.removeAll(QStringLiteral("help"));
    // The text of one command ends in a newline, which the split below would turn into an empty
    // last line, so it is chopped; helpText() ends without one.
    const QString text = others.size() == 1
                             ? CommandLine::commands().describe(others.constFirst()).chopped(1)
                             : CommandLine::helpText();
    for (const QString& line : text.split(u'\n'))
        m_env.out(line);
    return Success;
}

int ProgramFamily::versionCommand(const Given&) {
    m_env.out(Program + u' ' + ProgramIdentity::Version);
    return Success;
}

// The table has already refused --headless beside another command that runs alone, so what arrives
// here is, for example, --headless given twice.
int ProgramFamily::headlessCommand(const Given&) {
    // --headless alone never comes here: the start routine runs it.
    return usage(QStringLiteral("--headless takes no other options"));
}

// The rows of the program's own commands, described after those of its data.
CommandRows programRows() {
    CommandRows family;
    // The last name in a row is the command's key, and helpCommand() removes "help" by that key,
    // so it has to stay last. Help also stands before version because the table runs the first
    // overriding command it finds: --version --help describes --version.
    family.commands = {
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
         .parse = &familyHandler<ProgramFamily, &ProgramFamily::headlessCommand>},
        {.option = {.names = {QStringLiteral("h"), QStringLiteral("help")},
                    .description = QStringLiteral(
                        "Show this text; beside a command, the part of it about that command."),
                    .examples = {QStringLiteral("%1 --help"), QStringLiteral("%1 --add --help")}},
         .parse = &familyHandler<ProgramFamily, &ProgramFamily::helpCommand>,
         .overrides = true},
        {.option = {.names = {QStringLiteral("v"), QStringLiteral("version")},
                    .description = QStringLiteral("Show the program's version."),
                    .examples = {QStringLiteral("%1 --version")}},
         .parse = &familyHandler<ProgramFamily, &ProgramFamily::versionCommand>,
         .overrides = true},
    };
    return family;
}

} // namespace

// The environment holds the clock by reference, so the clock must outlive this object.
CommandLine::CommandLine(Environment environment) : m_env(std::move(environment)) {}

const CommandTable& CommandLine::commands() {
    // Built once, at the first call, and kept until the program ends: select() hands out pointers
    // to commands inside this table, which would dangle if the table were a temporary.
    static const CommandTable table = [] {
        const CommandRows items = ItemCommands::rows();
        const CommandRows paging = PagingCommands::rows();
        const CommandRows calendars = CalendarCommands::rows();
        const CommandRows settings = SettingCommands::rows();
        // Of programRows() only the commands are taken below; an option added to its rows would
        // not reach the table.
        const CommandRows recipients = RecipientCommands::rows();
        // In the order a usage error names them when several are given.
        QList<CommandTable::Command> commands = items.commands + paging.commands +
                                                calendars.commands + settings.commands +
                                                recipients.commands + programRows().commands;
        // In the order the manual page lists them; of several given without
        // their command, the first is named.
        QList<CommandTable::Option> options =
            items.options + calendars.options + paging.options + recipients.options;
        return CommandTable(Program, std::move(commands), std::move(options));
    }();
    return table;
}

// The table does this because it knows the program's own names, which win over the toolkit's.
// "-platform offscreen --list" after the program name leaves the program name and --list.
QStringList CommandLine::withoutToolkitOptions(const QStringList& arguments) {
    return commands().withoutToolkitOptions(arguments);
}

ProgramRole CommandLine::roleOf(const QStringList& arguments) {
    const QStringList kept = withoutToolkitOptions(arguments);
    // Nothing but the program name is left, or not even that, so constFirst() below has an element
    // to read.
    if (kept.size() <= 1)
        return ProgramRole::Desktop;
    // The whole list has to match. With --list added it does not, and the command line answers
    // with a usage error instead of starting the schedule.
    if (kept == QStringList{kept.constFirst(), QStringLiteral("--headless")})
        return ProgramRole::Headless;
    return ProgramRole::CommandLine;
}

QString CommandLine::helpText() {
    // Each arg() fills only the literal it is called on, so the described commands in between are
    // not searched for %1. The "% &" in the text stays as it is because no digit follows the sign.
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
               "letters are raised to capitals, any other character is refused; with --to\n"
               "naming only recipients that take text (tap, sms, wctp, snpp, mail), small\n"
               "letters and the characters their channels carry stay. Quote a message with\n"
               "blanks; put -- before a message that starts with -, and before a value that\n"
               "is --help or -h itself (--help anywhere after a command shows that\n"
               "command's help and does nothing else):\n"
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
               "(normally ~/.local/share/%1/), the settings and the\n"
               "recipients and groups (recipients.json) in $XDG_CONFIG_HOME/%1/\n"
               "(normally ~/.config/%1/),\n"
               "the page log page-log.jsonl in $XDG_STATE_HOME/%1/ (normally\n"
               "~/.local/state/%1/).\n"
               "\n"
               "More in man %1, and in the help document the Help buttons open.")
               .arg(Program);
}

int CommandLine::run(const QStringList& arguments) {
    // The toolkit's options are dropped here as in roleOf(); left in, they would be reported as
    // unknown.
    const CommandTable::Selection selection = commands().select(withoutToolkitOptions(arguments));
    // No command means the selection carries a problem text instead, and the status is UsageError.
    if (!selection.command)
        return CommandFamily(m_env).usage(selection.problem);
    return selection.command->parse(m_env, selection.given);
}

namespace {

// Reads argv directly, so it works before any application object exists. The program name stays
// first, where the table expects it.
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
    // Taken before the application is made, since Qt may remove options it recognises from argv.
    const QStringList arguments = argumentList(argc, argv);

    // Only the core of the toolkit: the modes run without a display.
    std::optional<QCoreApplication> application;
    // Qt allows one application object at a time, so an existing one is used. A new one keeps a
    // reference to argc, which is valid because both live until this function returns.
    if (!QCoreApplication::instance())
        application.emplace(argc, argv);
    // Qt builds its per-application paths from this name, so it is set before the folder is asked
    // for below.
    QCoreApplication::setApplicationName(ProgramIdentity::FolderName);
    QCoreApplication::setApplicationVersion(ProgramIdentity::Version);

    // Declared before commandLine, so it is destroyed after the object that refers to it.
    SystemClock clock;
    // The values are matched by position to the fields of CommandEnvironment: folder, clock, out,
    // err, write, readInput.
    CommandLine commandLine({StandardFolders::programFolder(), clock,
                             &TerminalOutput::standardOutput, &TerminalOutput::standardError,
                             [](QByteArrayView bytes) {
                                 std::fwrite(bytes.data(), 1, std::size_t(bytes.size()), stdout);
                             },
                             [](qint64 most) {
                                 // A pipe gives what has come so far: read on to the end.
                                 QFile in;
                                 QByteArray bytes;
                                 // Opened on a stream that is already open, so QFile leaves stdin
                                 // open when it goes. If opening fails the caller gets no bytes,
                                 // the same as for empty input.
                                 if (!in.open(stdin, QIODevice::ReadOnly))
                                     return bytes;
                                 // Each read asks only for what is still missing: with a limit of
                                 // 100 and 60 bytes read, the next asks for 40. An empty part
                                 // means the end or an error, and what came before it is returned.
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
