/*
 * Builds the program's manual page as one string of roff source. The command table and the version
 * enter at ManPage::write, which appends the sections in the order they are read. Small functions
 * above it each return a finished piece of roff. Plain text has to pass through roff() exactly
 * once: the font, paragraph and example functions do that themselves, while a tag handed to
 * tagged() is already marked up. The synopsis, commands and options follow the table; the other
 * sections are written out here and have to be kept in step with the program by hand.
 */
#include "cli/ManPage.h"

#include "ProgramIdentity.h"
#include "cli/CommandLine.h"
#include "cli/CommandTable.h"

#include <QStringList>
#include <utility>

namespace {

const QString& Name = ProgramIdentity::ExecutableName;

// The widest example line, continuation included: man indents an example by
// 14 columns, and a page shown 80 columns wide leaves 79 of them for text.
constexpr qsizetype ExampleWidth = 64;
// These blanks count towards ExampleWidth, so a continued line has 60 columns left for its words
// and its own " \" ending.
constexpr qsizetype ExampleContinuation = 4;

// Text as groff prints it: a backslash and a minus as they are (a "-"
// alone would become a hyphen, which no shell takes), and a line that
// starts with "." or "'" not read as a request.
QString roff(const QString& text) {
    // Takes plain text only: marks already in it, such as \fB, would have their backslash escaped
    // and show up on the page. "--help" becomes "\-\-help".
    QString out;
    for (const QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\e");
        else if (c == u'-')
            out += QStringLiteral("\\-");
        else
            out += c;
    }
    // \& prints nothing and takes no width, so it does no harm when the text lands in the middle
    // of a line. Only the very start is checked, so the text has to be a single line.
    if (out.startsWith(u'.') || out.startsWith(u'\''))
        out.prepend(QStringLiteral("\\&"));
    return out;
}

// The text is escaped first and the font marks are put around it, since roff() would turn the
// marks into visible text. The end goes back to roman, not to the font before, so bold and italic
// cannot be nested.
QString bold(const QString& text) {
    return QStringLiteral("\\fB") + roff(text) + QStringLiteral("\\fR");
}

QString italic(const QString& text) {
    return QStringLiteral("\\fI") + roff(text) + QStringLiteral("\\fR");
}

// Names run from short to long, so of "h" and "help" the key is "help". The options list of a
// command holds these same keys. An option needs at least one name, as constLast() must not be
// called on an empty list.
QString optionKey(const CommandTable::Option& option) {
    return option.names.constLast();
}

// "\fB\-h\fR, \fB\-\-help\fR" and its value, as a tagged paragraph's tag.
QString optionTag(const CommandTable::Option& option) {
    // A name of one character gets one dash, a longer one two. The channel option, with one name
    // and the value CHANNEL, reads --channel CHANNEL, the name bold and the value italic.
    QStringList names;
    for (const QString& name : option.names)
        names.append(bold((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name));
    QString tag = names.join(QStringLiteral(", "));
    if (!option.valueName.isEmpty())
        tag += u' ' + italic(option.valueName);
    return tag;
}

// What a command takes after its options: "\fIMESSAGE\fR", "[\fIDATE\fR]", "\fIMEMBER\fR...".
QString wordTag(const CommandTable::Command& command) {
    // The dots stay outside the italics, and the brackets go around word and dots together: a word
    // MEMBER that is both optional and repeating reads [MEMBER...]. Callers leave this out when
    // the command has no word.
    const QString word =
        italic(command.word) + (command.wordRepeats ? QStringLiteral("...") : QString());
    return command.wordOptional ? QStringLiteral("[") + word + u']' : word;
}

// An example as lines a shell takes whole: those that go on end in " \".
QStringList exampleLines(const QString& example) {
    QStringList lines;
    QString line;
    for (const QString& word : CommandTable::wordsOf(example)) {
        // Counts the joining blank (1) and room for " \" (2). With 50 characters on the line a
        // word of 11 still fits, 50+1+11+2 being 64, and one of 12 starts a new line. The room is
        // kept for the last word too, because the loop does not know which word is last.
        if (!line.isEmpty() && line.size() + 1 + word.size() + 2 > ExampleWidth) {
            lines.append(line + QStringLiteral(" \\"));
            // The word that caused the break is added below without another check, so a word wider
            // than the line stays whole and runs over rather than being cut.
            line = QString(ExampleContinuation, u' ');
        } else if (!line.isEmpty() && !line.endsWith(u' ')) {
            // Skipped right after a break, where the indentation already ends in a blank;
            // otherwise the first word would stand one column too far in.
            line += u' ';
        }
        line += word;
    }
    // The last line is the one without " \", which would make the shell wait for more input.
    lines.append(line);
    return lines;
}

QString examples(const QStringList& examples) {
    // No examples give no text at all, so callers can append the result without asking, and no
    // empty example block is left on the page.
    if (examples.isEmpty())
        return QString();
    // .IP without a tag keeps the indentation of the tagged paragraph before it, and .EX turns off
    // filling so that the line breaks made here survive until .EE.
    QString text = QStringLiteral(".IP\n.EX\n");
    for (const QString& example : examples) {
        // Some examples carry no %1, being a bare option such as "--channel sms" or filled in
        // already; arg() would print a warning for those. The name goes in before the layout, so
        // that its real length is measured.
        const QString line = example.contains(QStringLiteral("%1")) ? example.arg(Name) : example;
        // Escaping comes after the layout: "\-" is two characters in the source but one column on
        // the page, so widths taken from escaped text would break lines too early.
        for (const QString& laidOut : exampleLines(line))
            text += roff(laidOut) + u'\n';
    }
    return text + QStringLiteral(".EE\n");
}

QString paragraph(const QString& text) {
    return QStringLiteral(".PP\n") + roff(text) + u'\n';
}

// .TP takes the next line as the tag and what follows as the indented body, so the tag must be one
// line. The tag is used as it comes and the text is escaped here.
QString tagged(const QString& tag, const QString& text) {
    return QStringLiteral(".TP\n") + tag + u'\n' + roff(text) + u'\n';
}

// The commands taking an option, as "--add and --remove".
QString takers(const CommandTable& table, const QString& key) {
    // The dashes stay plain, as the result becomes part of a description that tagged() escapes
    // later.
    QStringList names;
    for (const CommandTable::Command& command : table.commands())
        if (command.options.contains(key))
            names.append(QStringLiteral("--") + optionKey(command.option));
    return names.join(QStringLiteral(" and "));
}

QString synopsis(const CommandTable& table) {
    // The first line is the bare name, for the start without options. Each line ends in .br, as
    // filling would otherwise run them together.
    QString text = QStringLiteral(".SH SYNOPSIS\n") + bold(Name) + QStringLiteral("\n.br\n");
    for (const CommandTable::Command& command : table.commands()) {
        QString line = bold(Name) + u' ' + optionTag(command.option);
        for (const QString& key : command.options) {
            // A key that the table has no option for gives null and is left out of the line.
            const CommandTable::Option* option = table.option(key);
            if (option)
                line += QStringLiteral(" [") + optionTag(*option) + u']';
        }
        if (!command.word.isEmpty())
            line += u' ' + wordTag(command);
        text += line + QStringLiteral("\n.br\n");
    }
    return text;
}

QString commands(const CommandTable& table) {
    QString text = QStringLiteral(".SS Commands\n");
    for (const CommandTable::Command& command : table.commands()) {
        QString tag = optionTag(command.option);
        if (!command.word.isEmpty())
            tag += u' ' + wordTag(command);
        // The examples have to follow their own description directly, since their indentation
        // comes from the paragraph before them.
        text += tagged(tag, command.option.description) + examples(command.option.examples);
    }
    return text;
}

QString options(const CommandTable& table) {
    QString text = QStringLiteral(".SS Options\n");
    for (const CommandTable::Option& option : table.options()) {
        // Which commands take it, unless the description begins by saying so.
        const QString with =
            option.description.startsWith(QStringLiteral("With "))
                ? QString()
                : QStringLiteral(" (With %1.)").arg(takers(table, optionKey(option)));
        // An option taken by --add and --remove gets " (With --add and --remove.)" after its
        // description. The channel option gets nothing, as its own text begins "With --dial-plan
        // and --send".
        text += tagged(optionTag(option), option.description + with) + examples(option.examples);
    }
    return text;
}

// The variable comes without its $ and the usual folder without a closing slash; both are added
// here. XDG_DATA_HOME gives the tag $XDG_DATA_HOME/, the program's name and a slash.
QString folder(const QString& variable, const QString& usual, const QString& what) {
    return tagged(italic(QStringLiteral("$%1/%2/").arg(variable, Name)),
                  QStringLiteral("%1 (Normally %2/%3/.)").arg(what, usual, Name));
}

} // namespace

namespace ManPage {

QString write(const CommandTable& table, const QString& version) {
    // .TH has to come before the other man macros. Its date field is left empty, so nothing in
    // this line changes with the day the page is built.
    QString page = QStringLiteral(".TH %1 1 \"\" \"%2\" \"User Commands\"\n")
                       .arg(roff(Name.toUpper()), roff(Name + u' ' + version));
    // No hyphenation (the man macros turn it on again at every paragraph
    // unless HY is 0): an option broken at a line's end could not be copied.
    page += QStringLiteral(".nr HY 0\n.nh\n.ad l\n");
    // The name, an escaped minus and a description on one line is the form whatis and apropos
    // read. The line skips roff() for its fixed part, so its minus signs are escaped by hand.
    page += QStringLiteral(".SH NAME\n") + roff(Name) +
            QStringLiteral(" \\- pager scheduler: pages scheduled messages by tone dialing, "
                           "TAP, SMS, WCTP, SNPP or e\\-mail\n");
    page += synopsis(table);

    page += QStringLiteral(".SH DESCRIPTION\n");
    page += paragraph(QStringLiteral(
        "Keeps short text messages on a month calendar, each with a time of day and a "
        "recurrence (once, weekly, monthly or yearly), and pages each at its time: as pager key "
        "codes dialled through a voice modem (tone dialing), as text to a paging carrier's "
        "terminal dialled with a data modem (TAP), as a text message through a mobile modem "
        "(SMS), over the internet to the carrier's server (WCTP over HTTPS, or SNPP), or as "
        "e-mail to the carrier's gateway through this machine's mail system."));
    page += paragraph(QStringLiteral(
        "Without options the program starts on the desktop and lives in the system tray; the "
        "Setting and Delivery dialogs set it up and its Help buttons open the help document. "
        "With one of the commands below it works on the same day files and settings from a "
        "terminal or a script, without a display, prints its result and ends. --help beside a "
        "command shows that command's part of the help and does nothing else."));
    // Commands and options are .SS subsections, so they and the hand-written subsections after
    // them belong to DESCRIPTION until the next .SH.
    page += commands(table);
    page += options(table);
    page += QStringLiteral(".SS Messages\n");
    page += paragraph(QStringLiteral(
        "MESSAGE takes capital letters, digits, the blank and $ % & - . ?; small letters are "
        "raised to capitals, any other character is refused; with --to naming only recipients "
        "that take text (tap, sms, wctp, snpp, mail), small letters and the characters their "
        "channels "
        "carry stay. Quote a message with blanks. Put -- "
        "before a message that starts with -, and before a value that is --help or -h "
        "itself:"));
    page += examples({QStringLiteral("%1 --add --time 07:00 -- \"-5 DEGREES\""),
                      QStringLiteral("%1 --send -- --help")});
    page += QStringLiteral(".SS Recipients and groups\n");
    page += paragraph(QStringLiteral(
        "The pager of the Setting and Delivery dialogs is the default recipient. Others are "
        "recipients, each a name, a channel and its address there (the channel's other settings "
        "are shared), and groups of them, paged member by member in order. An item names its "
        "recipients in a third field of its record, separated by ;, as in "
        "\"08:00\",\"CHECK BACKUPS\",\"DANA;NIGHT SHIFT\"; a record without it pages the default "
        "recipient, and a name that no longer exists pages nobody and is recorded as a failure "
        "naming it:"));
    page += examples({QStringLiteral("%1 --add-recipient DANA --channel tap --address 5551234/77"),
                      QStringLiteral("%1 --add-group \"NIGHT SHIFT\" DANA SAM"),
                      QStringLiteral("%1 --add --time 08:00 --to \"DANA;NIGHT SHIFT\" \"HI\"")});
    page += QStringLiteral(".SS Settings\n");
    page += paragraph(QStringLiteral(
        "--list-settings names every setting with its value and meaning; --set checks a value "
        "as the dialogs do. Without a display every setting the dialogs make can be made this "
        "way, the device behind a COM port included (port-map.COM1 to port-map.COM9):"));
    // The sequence shown has <M> after DT, an order --dial-plan accepts: it refuses a sequence
    // without <M> or with <M> before DT.
    page += examples({QStringLiteral("%1 --set com-port 1"),
                      QStringLiteral("%1 --set paging-sequence \"ATM2X4DT5551234,,,,#<M>**,\""),
                      QStringLiteral("%1 --set port-map.COM1 /dev/ttyACM0")});
    page += QStringLiteral(".SS Without a desktop\n");
    // The name is filled in before paragraph() escapes the text, so a minus in it is escaped as
    // well.
    page += paragraph(
        QStringLiteral(
            "--headless runs the schedule with no window or tray. The package installs it as the "
            "systemd user service %1-headless.service, which runs it at login and ends it "
            "cleanly on stop; it is not started again while the settings are incomplete (exit "
            "status 78). A running copy reads the settings when it starts: restart it after --set.")
            .arg(Name));
    page += examples({QStringLiteral("systemctl --user enable --now %1-headless").arg(Name),
                      QStringLiteral("journalctl --user -u %1-headless").arg(Name),
                      QStringLiteral("systemctl --user restart %1-headless").arg(Name)});

    // The numbers are literals, not taken from the constants the commands return, so a changed
    // status has to be changed here too.
    page += QStringLiteral(".SH EXIT STATUS\n");
    page += tagged(bold(QStringLiteral("0")), QStringLiteral("Done."));
    page += tagged(bold(QStringLiteral("1")),
                   QStringLiteral("Refused input, no such item, a file that could not be changed "
                                  "or a page that did not go through; one line on standard error "
                                  "names the field and the reason. For --headless: another copy "
                                  "of the program schedules already."));
    page += tagged(bold(QStringLiteral("2")),
                   QStringLiteral("A usage error: an unknown option, a MESSAGE or an option's "
                                  "value left out, options that do not go together."));
    page += tagged(bold(QStringLiteral("78")),
                   QStringLiteral("--headless only: the settings are incomplete or the key map "
                                  "cannot be used; the line on standard error names what to "
                                  "set, in the dialogs or with --set."));

    page += QStringLiteral(".SH ENVIRONMENT\n");
    // Each name is made bold by itself so that the commas between them stay roman.
    page += tagged(bold(QStringLiteral("XDG_DATA_HOME")) + QStringLiteral(", ") +
                       bold(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral(", ") +
                       bold(QStringLiteral("XDG_STATE_HOME")),
                   QStringLiteral("Where the items, the settings and the page log are kept "
                                  "(see FILES)."));
    page += tagged(bold(QStringLiteral("XDG_RUNTIME_DIR")),
                   QStringLiteral("Holds the socket by which a second start finds the running "
                                  "copy and hands over to it."));
    page += tagged(bold(QStringLiteral("DISPLAY")) + QStringLiteral(", ") +
                       bold(QStringLiteral("WAYLAND_DISPLAY")),
                   QStringLiteral("The desktop the program starts on without options; the "
                                  "commands and --headless need neither."));
    page += tagged(bold(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")),
                   QStringLiteral("The session bus, on which the desktop program looks for a "
                                  "StatusNotifier tray."));

    page += QStringLiteral(".SH FILES\n");
    page += folder(QStringLiteral("XDG_DATA_HOME"), QStringLiteral("~/.local/share"),
                   QStringLiteral("The day files (20240315.pdt, Fridays.pdt, Day_15.pdt, "
                                  "0315.pdt), the key map KeyMap.dat and the lock DayFiles.lock."));
    // The doubled backslashes are single ones in the string, and roff() turns each into \e.
    // Unescaped, groff would read the \D of \DEVICEMAP as a drawing escape.
    page += folder(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("~/.config"),
                   QStringLiteral("The settings: HKEY_CURRENT_USER.hive, HKEY_LOCAL_MACHINE.hive "
                                  "(the port map under HARDWARE\\DEVICEMAP\\SERIALCOMM) and "
                                  "secrets (the password, PIN and security code; mode 0600); "
                                  "the recipients and groups in recipients.json (mode 0600)."));
    page += folder(QStringLiteral("XDG_STATE_HOME"), QStringLiteral("~/.local/state"),
                   QStringLiteral("The page log page-log.jsonl, paged-items.jsonl and "
                                  "schedule-horizon."));
    // This file lies in the shared autostart folder and not in one named after the program, so
    // folder() does not fit it.
    page += tagged(italic(QStringLiteral("$XDG_CONFIG_HOME/autostart/%1.desktop").arg(Name)),
                   QStringLiteral("Present while \"Launch with Window\" (launch-with-window) is "
                                  "on."));
    page += tagged(italic(QStringLiteral("/usr/share/%1/help/Lumrik.html").arg(Name)),
                   QStringLiteral("The help document: each dialog, each channel (what to ask "
                                  "the carrier for, how to test, what each failure means), the "
                                  "schedule and the page log. Installed elsewhere, it is "
                                  "share/%1/help/ beside the program's bin/ folder.")
                       .arg(Name));
    page += tagged(
        italic(
            QStringLiteral("/usr/libexec/%1/%2").arg(Name, ProgramIdentity::DesktopExecutableName)),
        QStringLiteral("The desktop program, which %1 becomes when started without "
                       "options; the commands and --headless load nothing of it. "
                       "Installed elsewhere, it is libexec/%1/ beside the program's "
                       "bin/ folder.")
            .arg(Name));
    page += tagged(italic(QStringLiteral("/usr/lib/systemd/user/%1-headless.service").arg(Name)),
                   QStringLiteral("The user service that runs --headless."));
    // By this rule COM port 1 is /dev/ttyS0 and COM port 3 is /dev/ttyS2.
    page += tagged(italic(QStringLiteral("/dev/ttyS0")) + QStringLiteral(", ") +
                       italic(QStringLiteral("/var/lock/LCK..ttyS0")),
                   QStringLiteral("COM port n is /dev/ttyS{n-1} unless the port map names "
                                  "another device; a UUCP lock is held while it is open."));

    page += QStringLiteral(".SH SEE ALSO\n");
    // Appended directly because the sentence mixes fonts: paragraph() would escape the font marks
    // and print them.
    page += QStringLiteral("The help document ") +
            italic(QStringLiteral("/usr/share/%1/help/Lumrik.html").arg(Name)) +
            QStringLiteral(" (the program's Help buttons open it), ") +
            bold(QStringLiteral("systemctl")) + QStringLiteral("(1), ") +
            bold(QStringLiteral("journalctl")) + QStringLiteral("(1), ") +
            bold(QStringLiteral("systemd.service")) + QStringLiteral("(5)\n");
    return page;
}

} // namespace ManPage

// Inside this member, commands() is the one of CommandLine that returns the table, not the
// function above that writes the Commands subsection.
QString CommandLine::manPage() {
    return ManPage::write(commands(), ProgramIdentity::Version);
}
