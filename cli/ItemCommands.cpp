// --list, --add, --purge-before and --remove: the items of the day files,
// checked as the New Item dialog checks them.
#include "cli/CommandFamily.h"

#include "dispatch/QuotedText.h"
#include "platform/Clock.h"
#include "platform/StandardFolders.h"
#include "platform/TimeOfDay.h"
#include "platform/VisibleText.h"
#include "schedule/DayFileSet.h"
#include "schedule/DayFiles.h"
#include "schedule/DayList.h"
#include "schedule/Purge.h"
#include "schedule/RowList.h"
#include "schedule/ScheduleKind.h"

#include <QDate>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <utility>

namespace {

// The names of the kinds on the command line, by ScheduleKind value.
const QStringList KindNames = {QStringLiteral("once"), QStringLiteral("weekly"),
                               QStringLiteral("monthly"), QStringLiteral("yearly")};

QString kindName(ScheduleKind kind) {
    return KindNames.value(static_cast<int>(kind), QString::number(static_cast<int>(kind)));
}

// " to DANA;NIGHT SHIFT" after an item that names its recipients; nothing otherwise.
QString toPhrase(const std::optional<QString>& recipients) {
    return recipients && !recipients->isEmpty() ? QStringLiteral(" to ") + *recipients : QString();
}

std::optional<ScheduleKind> parseKind(const QString& text) {
    const qsizetype index = KindNames.indexOf(text.trimmed().toLower());
    if (index < 0)
        return std::nullopt;
    return static_cast<ScheduleKind>(index);
}

class ItemFamily final : public CommandFamily {
public:
    using CommandFamily::CommandFamily;

    // Each command's own checks of what the table gave it, then the command.
    int listCommand(const Given& given);
    int addCommand(const Given& given);
    int removeCommand(const Given& given);
    int purgeBeforeCommand(const Given& given);

private:
    struct Item; // a date, kind, time and message checked as the New Item dialog checks them

    // The item of --add and --remove, or nothing when a field is refused
    // (told on standard error). The names of --to must be in the recipient
    // book when `known` says so.
    enum class Names { MustBeKnown, AnyName };
    std::optional<Item> checkedItem(const Given& given, Names known);
    std::optional<QDate> checkedDate(const QString& field, const QString& text);

    int list(const QDate& date, bool json);
    int add(const Item& item);
    int remove(const Item& item);
    int purgeBefore(const QDate& date);
};

// One item as the New Item dialog would write it: a date, the kind, the
// time as "hh:mm" and the message upper-cased.
struct ItemFamily::Item {
    QDate date;
    ScheduleKind kind = ScheduleKind::Once;
    QString time;
    QString message;
    std::optional<QString> recipients; // the third field --to gives; nothing without --to

    QString fileName() const { return DayFileSet::forDate(date).forKind(kind); }
};

int ItemFamily::listCommand(const Given& given) {
    QDate date = m_env.clock.today();
    if (!given.positional.isEmpty()) {
        const auto checked = checkedDate(QStringLiteral("DATE"), given.positional.constFirst());
        if (!checked)
            return Refused;
        date = *checked;
    }
    return list(date, given.isSet(QStringLiteral("json")));
}
int ItemFamily::addCommand(const Given& given) {
    const auto item = checkedItem(given, Names::MustBeKnown);
    return item ? add(*item) : Refused;
}
int ItemFamily::removeCommand(const Given& given) {
    const auto item = checkedItem(given, Names::AnyName);
    return item ? remove(*item) : Refused;
}
int ItemFamily::purgeBeforeCommand(const Given& given) {
    const auto date =
        checkedDate(QStringLiteral("--purge-before"), given.value(QStringLiteral("purge-before")));
    return date ? purgeBefore(*date) : Refused;
}

std::optional<ItemFamily::Item> ItemFamily::checkedItem(const Given& given, Names known) {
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
    // Pages to recipients that all take text keep the message's small letters.
    RecipientBook book;
    QStringList names;
    if (given.isSet(QStringLiteral("to"))) {
        const auto checked = checkedNames(given);
        if (!checked)
            return std::nullopt;
        names = *checked;
        const auto read = userBook(QStringLiteral("--to"));
        if (!read)
            return std::nullopt;
        // An item may still name someone removed since: it can be removed.
        if (known == Names::MustBeKnown && !allKnown(QStringLiteral("--to"), *read, names))
            return std::nullopt;
        book = *read;
        item.recipients = Recipients::fieldOf(names);
    }
    const QString text = given.positional.isEmpty() ? QString() : given.positional.constFirst();
    const auto message = checkedMessageFor(QStringLiteral("MESSAGE"), text, book, names);
    if (!message)
        return std::nullopt;
    item.message = *message;
    return item;
}

int ItemFamily::list(const QDate& date, bool json) {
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
            QJsonObject item{
                {QStringLiteral("kind"), kindName(static_cast<ScheduleKind>(row.icon))},
                {QStringLiteral("time"), row.text},
                {QStringLiteral("message"), row.subItem}};
            // Only an item that names someone has the key: a day without
            // recipients is listed as it always was.
            if (const QStringList names = Recipients::namesOf(row.recipients); !names.isEmpty())
                item.insert(QStringLiteral("recipients"), QJsonArray::fromStringList(names));
            m_env.write(QJsonDocument(item).toJson(QJsonDocument::Compact));
        }
        m_env.write("]\n");
        return Success;
    }
    for (const RowList::Row& row : dayList.rows()) {
        // A record written by hand may hold control characters: shown escaped.
        const QString recipients = Recipients::fieldOf(Recipients::namesOf(row.recipients));
        m_env.write(QStringLiteral("%1  %2  %3%4\n")
                        .arg(kindName(static_cast<ScheduleKind>(row.icon)).leftJustified(7),
                             VisibleText::of(row.text), VisibleText::of(row.subItem),
                             recipients.isEmpty()
                                 ? QString()
                                 : QStringLiteral("  to ") + VisibleText::of(recipients))
                        .toLocal8Bit());
    }
    return Success;
}
int ItemFamily::add(const Item& item) {
    StandardFolders::ensureFolder(m_env.programFolder);
    const DayFiles files(m_env.programFolder);
    const EditOutcome outcome = files.AppendItem(item.fileName(), item.time, item.message,
                                                 item.recipients.value_or(QString()));
    if (!outcome.done())
        return refuse(QStringLiteral("--add"), outcome.failure);
    m_env.out(QStringLiteral("Added to %1: %2 %3").arg(item.fileName(), item.time, item.message) +
              toPhrase(item.recipients));
    return Success;
}
int ItemFamily::remove(const Item& item) {
    const DayFiles files(m_env.programFolder);
    const QString path = files.path(item.fileName());
    // A file without the item is left untouched.
    // With --to only the item naming exactly those recipients; without, as
    // many as there are of that time and message, whoever they page.
    const EditOutcome outcome = files.RemoveItem(item.fileName(), item.time, item.message,
                                                 DayFiles::Unmatched::LeaveFile, item.recipients);
    if (!outcome.done())
        return refuse(QStringLiteral("--remove"), outcome.failure);
    const int found = outcome.matched;
    if (found == 0)
        return refuse(QStringLiteral("--remove"),
                      QStringLiteral("no %1 item at %2 with the message %3%4 in %5")
                          .arg(kindName(item.kind), item.time, quoted(item.message),
                               toPhrase(item.recipients), path));
    m_env.out(QStringLiteral("Removed from %1: %2 %3%4%5")
                  .arg(item.fileName(), item.time, item.message, toPhrase(item.recipients),
                       found > 1 ? QStringLiteral(" (%1 records)").arg(found) : QString()));
    return Success;
}
int ItemFamily::purgeBefore(const QDate& date) {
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
std::optional<QDate> ItemFamily::checkedDate(const QString& field, const QString& text) {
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

} // namespace

// The rows of the item commands, in the order --help describes them.
CommandRows ItemCommands::rows() {
    // Options of --add and --remove, in the order the New Item dialog's boxes come.
    const QStringList itemOptions = {QStringLiteral("date"), QStringLiteral("time"),
                                     QStringLiteral("kind"), QStringLiteral("to")};
    CommandRows family;
    family.commands = {
        {.option = {.names = {QStringLiteral("list")},
                    .description = QStringLiteral(
                        "Print the items that apply to DATE (YYYY-MM-DD, default today) in "
                        "the order of the day list, one a line: kind, time, message, and "
                        "\"to\" and the names of an item's recipients when it names any."),
                    .examples = {QStringLiteral("%1 --list 2024-03-15")}},
         .word = QStringLiteral("DATE"),
         .wordOptional = true,
         .options = {QStringLiteral("json")},
         .parse = &familyHandler<ItemFamily, &ItemFamily::listCommand>},
        {.option = {.names = {QStringLiteral("add")},
                    .description = QStringLiteral(
                        "Add an item to the day file of its kind and date; with --to it pages "
                        "those recipients and groups instead of the default recipient."),
                    .examples = {QStringLiteral("%1 --add --date 2024-03-15 --time 08:30 "
                                                "--kind weekly \"CALL HOME\""),
                                 QStringLiteral("%1 --add --time 08:00 --kind weekly --to "
                                                "\"DANA;NIGHT SHIFT\" \"CHECK BACKUPS\"")}},
         .word = QStringLiteral("MESSAGE"),
         .options = itemOptions,
         .parse = &familyHandler<ItemFamily, &ItemFamily::addCommand>},
        {.option = {.names = {QStringLiteral("purge-before")},
                    .valueName = QStringLiteral("DATE"),
                    .description = QStringLiteral(
                        "Delete the files of one-time items of every date before DATE, "
                        "without asking, and print each file deleted. Weekly, monthly and "
                        "yearly items stay."),
                    .examples = {QStringLiteral("%1 --purge-before 2024-03-15")}},
         .parse = &familyHandler<ItemFamily, &ItemFamily::purgeBeforeCommand>},
        {.option = {.names = {QStringLiteral("remove")},
                    .description = QStringLiteral(
                        "Remove every item of that day file with that time and message, "
                        "whoever it pages; with --to only the items naming exactly those "
                        "recipients (exit status 1 when there is none)."),
                    .examples = {QStringLiteral("%1 --remove --date 2024-03-15 --time 08:30 "
                                                "--kind weekly \"CALL HOME\"")}},
         .word = QStringLiteral("MESSAGE"),
         .options = itemOptions,
         .parse = &familyHandler<ItemFamily, &ItemFamily::removeCommand>},
    };
    family.options = {
        {.names = {QStringLiteral("json")},
         .description = QStringLiteral("With --list: print a JSON array of objects with "
                                       "\"kind\", \"time\" and \"message\", and "
                                       "\"recipients\" (an array of names) for an item "
                                       "that names any."),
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
    };
    return family;
}
