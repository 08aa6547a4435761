// --export-ics and --import-ics: every item as an iCalendar file out, and
// the events of one in as items.
#include "cli/CommandFamily.h"

#include "icalendar/CalendarExport.h"
#include "icalendar/CalendarImport.h"
#include "platform/Clock.h"
#include "platform/StandardFolders.h"

#include <QFile>
#include <QSaveFile>
#include <utility>

namespace {

// Runs the two iCalendar commands. rows() binds the public methods as handlers; each checks FILE
// and passes plain values to its private counterpart. Input, messages, the clock and the folder
// come from m_env, and the returned int is Success or whatever refuse gives.
class CalendarFamily final : public CommandFamily {
public:
    using CommandFamily::CommandFamily;

    // Each command's own checks of what the table gave it, then the command.
    int exportIcsCommand(const Given& given);
    int importIcsCommand(const Given& given);

private:
    // A `file` of "-" stands for standard output here and for standard input in importIcs.
    int exportIcs(const QString& file);
    int importIcs(const QString& file, bool dryRun, bool replaceUnknown);
};

int CalendarFamily::exportIcsCommand(const Given& given) {
    const QString file = given.value(QStringLiteral("export-ics"));
    // Refused before the folder is read, so a blank name costs no work and never reaches
    // QSaveFile.
    if (file.isEmpty())
        return refuse(QStringLiteral("--export-ics"), QStringLiteral("FILE cannot be blank."));
    return exportIcs(file);
}

int CalendarFamily::importIcsCommand(const Given& given) {
    const QString file = given.value(QStringLiteral("import-ics"));
    if (file.isEmpty())
        return refuse(QStringLiteral("--import-ics"), QStringLiteral("FILE cannot be blank."));
    // Both flags count by their presence alone and are independent: a dry run with replace-unknown
    // shows the replaced texts.
    return importIcs(file, given.isSet(QStringLiteral("dry-run")),
                     given.isSet(QStringLiteral("replace-unknown")));
}

int CalendarFamily::exportIcs(const QString& file) {
    // The whole text is built before the target is opened, so nothing is touched on disk while the
    // items are still being gathered.
    const CalendarExport::Result exported =
        CalendarExport::exportFolder(m_env.programFolder, m_env.clock.now());
    // Items left out do not make the command fail. They are told through err, not out, to keep
    // them apart from the calendar text that "-" writes.
    for (const QString& skipped : exported.skipped)
        m_env.err(Program + QStringLiteral(": --export-ics: left out ") + skipped);
    if (file == QStringLiteral("-")) {
        // No count is printed on this path, because the line would end up inside the calendar the
        // reader receives.
        m_env.write(exported.text);
        return Success;
    }
    // Written whole or not at all: a file that was there stays until the new one is complete.
    QSaveFile out(file);
    // The order matters: commit puts the new file in the place of the old one, so it may run only
    // after a full write. A short write or -1 differs from the text's size and counts as failure;
    // returning without commit leaves the old file as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(exported.text) != exported.text.size() ||
        !out.commit())
        return refuse(QStringLiteral("--export-ics"),
                      file + QStringLiteral(": ") + out.errorString());
    // The file name is filled in last, so a "%1" within it is not taken for a placeholder.
    m_env.out((exported.events == 1 ? QStringLiteral("Exported %1 item to %2")
                                    : QStringLiteral("Exported %1 items to %2"))
                  .arg(exported.events)
                  .arg(file));
    return Success;
}

int CalendarFamily::importIcs(const QString& file, bool dryRun, bool replaceUnknown) {
    // Returns refuse's exit code, so that both input paths can end with the same message and
    // result. The bound is told in whole MiB.
    const auto tooLarge = [&] {
        return refuse(QStringLiteral("--import-ics"),
                      file + QStringLiteral(": larger than %1 MiB, more than any calendar "
                                            "of pages")
                                 .arg(CalendarImport::LongestFile / (1024 * 1024)));
    };
    QByteArray text;
    // Standard input has no size to ask for beforehand, unlike the file below, so the bound is
    // checked after reading. Without a readInput function the text is empty and goes on to the
    // planner like any other.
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
        // Checked before reading, so that a file far too large is turned away without being
        // loaded.
        if (in.size() > CalendarImport::LongestFile)
            return tooLarge();
        // The limit is repeated here because the file may grow after its size was asked for.
        text = in.read(CalendarImport::LongestFile);
    }
    // The plan settles what is added and what is skipped before anything is written. The dry run
    // and the real import both work from it, so they list the same items. `text` is moved from
    // here and must not be used afterwards.
    const CalendarImport::Plan plan = CalendarImport::plan(std::move(text), m_env.programFolder,
                                                           {.replaceUnknown = replaceUnknown});
    if (!plan.failure.isEmpty())
        return refuse(QStringLiteral("--import-ics"), file + QStringLiteral(": ") + plan.failure);

    // An item added is told as --add tells it: "Added to Mondays.pdt: 08:30 CALL HOME".
    const auto describeAddition = [](const CalendarImport::Addition& added) {
        // Leaves out the leading words, so that the same description serves "Would add to" and
        // "Added to". The " to " part appears only when the item has recipients.
        return added.fileName + QStringLiteral(": ") + added.time + u' ' + added.message +
               (added.recipients.isEmpty() ? QString() : QStringLiteral(" to ") + added.recipients);
    };
    // The events skipped, then the attendees of added events that are no recipient.
    const auto listSkipped = [this, &plan](const QString& word) {
        for (const CalendarImport::Skip& skip : plan.skipped)
            m_env.out(word + CalendarImport::describe(skip));
        // Attendees are listed but not counted: the totals below use plan.skipped alone, so an
        // added event with one unknown attendee still reads "1 added, 0 skipped".
        for (const CalendarImport::Skip& skip : plan.skippedAttendees)
            m_env.out(word + QStringLiteral("attendee of ") + CalendarImport::describe(skip));
    };
    // Returns before ensureFolder and apply, so a dry run does not even create the folder.
    if (dryRun) {
        for (const CalendarImport::Addition& addition : plan.additions)
            m_env.out(QStringLiteral("Would add to ") + describeAddition(addition));
        listSkipped(QStringLiteral("Would skip "));
        m_env.out(QStringLiteral("%1 to add, %2 to skip; nothing written")
                      .arg(plan.additions.size())
                      .arg(plan.skipped.size()));
        return Success;
    }
    // Has to come before apply, which is handed this folder.
    StandardFolders::ensureFolder(m_env.programFolder);
    const CalendarImport::Result result = CalendarImport::apply(plan, m_env.programFolder);
    // apply may stop part way, and result.added says how many additions from the front of the plan
    // were made. With 5 planned and 3 made, the first three are printed here and the failure below
    // ends in "(3 of 5 items added)".
    for (const CalendarImport::Addition& addition : plan.additions.first(result.added))
        m_env.out(QStringLiteral("Added to ") + describeAddition(addition));
    listSkipped(QStringLiteral("Skipped "));
    // Tested only after the lists are printed, so the user learns what was already added before
    // the reason for stopping.
    if (!result.failure.isEmpty())
        return refuse(QStringLiteral("--import-ics"),
                      result.failure + QStringLiteral(" (%1 of %2 items added)")
                                           .arg(result.added)
                                           .arg(plan.additions.size()));
    m_env.out(QStringLiteral("%1 added, %2 skipped").arg(result.added).arg(plan.skipped.size()));
    return Success;
}

} // namespace

// The rows of the iCalendar commands, in the order --help describes them.
CommandRows CalendarCommands::rows() {
    CommandRows family;
    // The names in this table are also the keys by which exportIcsCommand and importIcsCommand
    // fetch their values from Given, so a renamed option has to change in both places. Only the
    // import row lists further options.
    family.commands = {
        {.option = {.names = {QStringLiteral("export-ics")},
                    .valueName = QStringLiteral("FILE"),
                    .description = QStringLiteral(
                        "Write every item as an iCalendar (RFC 5545) event to FILE, or to "
                        "standard output for -: its date and time in local time, the message "
                        "as its summary with an alarm at the start, weekly, monthly or "
                        "yearly items as a repeat rule, and its recipients as attendees (a "
                        "mail recipient by its mailto: address). Other calendar programs "
                        "import it."),
                    .examples = {QStringLiteral("%1 --export-ics pager.ics")}},
         .parse = &familyHandler<CalendarFamily, &CalendarFamily::exportIcsCommand>},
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
                        "event written twice under one UID, adds nothing twice. An event's "
                        "attendees that are recipients or groups (by name, or a mail "
                        "recipient by address) are the item's recipients; the others are "
                        "listed as skipped attendees, and an event without any pages the "
                        "default recipient."),
                    .examples = {QStringLiteral("%1 --import-ics rota.ics")}},
         .options = {QStringLiteral("dry-run"), QStringLiteral("replace-unknown")},
         .parse = &familyHandler<CalendarFamily, &CalendarFamily::importIcsCommand>},
    };
    // Describes the options that the import row names. Each name stands in three places that must
    // match: here, in that row's list and in the isSet calls of importIcsCommand.
    family.options = {
        {.names = {QStringLiteral("dry-run")},
         .description = QStringLiteral("With --import-ics: print what would be added and "
                                       "skipped, and write nothing."),
         .examples = {QStringLiteral("%1 --import-ics rota.ics --dry-run")}},
        {.names = {QStringLiteral("replace-unknown")},
         .description = QStringLiteral(
             "With --import-ics: replace characters a pager cannot show instead of skipping "
             "the event: an accented letter by its letter, anything else by a blank."),
         .examples = {QStringLiteral("%1 --import-ics rota.ics --replace-unknown")}},
    };
    return family;
}
