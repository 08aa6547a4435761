#include "CalendarImport.h"

#include "EventSchedule.h"
#include "IcalHandles.h"
#include "ImportedMessage.h"
#include "schedule/DayFileNames.h"
#include "schedule/DayFiles.h"
#include "schedule/RecordReader.h"

#include <QDir>
#include <QHash>

namespace {

// The events of a parsed text: one VCALENDAR, several (libical puts them
// under an XROOT), or an event alone.
QList<icalcomponent*> eventsOf(icalcomponent* root) {
    QList<icalcomponent*> events;
    if (icalcomponent_isa(root) == ICAL_VEVENT_COMPONENT) {
        events.append(root);
        return events;
    }
    QList<icalcomponent*> calendars;
    if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT)
        calendars.append(root);
    for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_VCALENDAR_COMPONENT))
        calendars.append(c);
    for (icalcomponent* calendar : calendars) {
        for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
             e; e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT))
            events.append(e);
    }
    return events;
}

// How many records of each time and message a day file holds, read once.
class HeldRecords {
public:
    explicit HeldRecords(QString folder) : m_folder(std::move(folder)) {}

    int count(const QString& fileName, const QString& key) {
        auto file = m_files.find(fileName);
        if (file == m_files.end()) {
            QHash<QString, int> counts;
            RecordReader reader(QDir(m_folder).filePath(fileName));
            while (const auto record = reader.read())
                ++counts[keyOf(record->first, record->second)];
            file = m_files.insert(fileName, counts);
        }
        return file->value(key);
    }

    static QString keyOf(const QString& time, const QString& message) {
        return time + u'\n' + message;
    }

private:
    QString m_folder;
    QHash<QString, QHash<QString, int>> m_files;
};

QString quoted(const QString& text) {
    return u'"' + text + u'"';
}

} // namespace

namespace CalendarImport {

Plan plan(const QByteArray& text, const QString& folder, const Options& options) {
    Plan result;
    IcalComponent root(icalparser_parse_string(text.constData()));
    if (!root || (icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT &&
                  icalcomponent_isa(root.get()) != ICAL_XROOT_COMPONENT &&
                  icalcomponent_isa(root.get()) != ICAL_VEVENT_COMPONENT)) {
        result.failure = QStringLiteral("not an iCalendar file (no BEGIN:VCALENDAR)");
        return result;
    }
    HeldRecords held(folder);
    QHash<QString, int> planned; // of each file and record
    for (icalcomponent* event : eventsOf(root.get())) {
        const char* summaryText = icalcomponent_get_summary(event);
        const QString summary = summaryText ? QString::fromUtf8(summaryText) : QString();
        const QString start = EventSchedule::startText(event);
        const auto skip = [&](const QString& reason) {
            result.skipped.append(Skip{summary, start, reason});
        };

        const auto scheduled = EventSchedule::of(event);
        if (const auto* refused = std::get_if<EventSchedule::Refused>(&scheduled)) {
            skip(refused->reason);
            continue;
        }
        const auto message = ImportedMessage::fromSummary(summary, options.replaceUnknown);
        if (const auto* refused = std::get_if<ImportedMessage::Refused>(&message)) {
            skip(refused->reason);
            continue;
        }
        const auto& item = std::get<EventSchedule::Item>(scheduled);
        Addition addition{DayFileNames::forDate(item.date, item.kind),
                          item.kind,
                          item.date,
                          item.time,
                          std::get<QString>(message),
                          summary,
                          start};
        const QString key = HeldRecords::keyOf(addition.time, addition.message);
        const int copy = ++planned[addition.fileName + u'\n' + key];
        if (copy <= held.count(addition.fileName, key)) {
            skip(QStringLiteral("already in %1").arg(addition.fileName));
            continue;
        }
        result.additions.append(addition);
    }
    return result;
}

Result apply(const Plan& plan, const QString& folder) {
    Result result;
    const DayFiles files(folder);
    for (const Addition& addition : plan.additions) {
        const EditOutcome outcome =
            files.AppendItem(addition.fileName, addition.time, addition.message);
        if (!outcome.done()) {
            result.failure = outcome.failure;
            break;
        }
        ++result.added;
    }
    return result;
}

QString describe(const Addition& addition) {
    return addition.fileName + u' ' + addition.time + u' ' + addition.message;
}

QString describe(const Skip& skip) {
    QString text = quoted(skip.summary);
    if (!skip.start.isEmpty())
        text += u' ' + skip.start;
    return text + QStringLiteral(": ") + skip.reason;
}

} // namespace CalendarImport
