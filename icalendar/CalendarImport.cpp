#include "icalendar/CalendarImport.h"

#include "icalendar/EventRecipients.h"
#include "icalendar/EventSchedule.h"
#include "icalendar/IcalHandles.h"
#include "icalendar/ImportedMessage.h"
#include "schedule/DayFileNames.h"
#include "schedule/DayFiles.h"
#include "schedule/RecordReader.h"
#include "settings/Recipients.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <optional>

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
            while (const auto record = reader.readItem())
                ++counts[keyOf(record->time, record->message,
                               record->recipients.value_or(QString()))];
            file = m_files.insert(fileName, counts);
        }
        return file->value(key);
    }

    // An item with other recipients is another item.
    static QString keyOf(const QString& time, const QString& message, const QString& recipients) {
        return time + u'\n' + message + u'\n' +
               Recipients::fieldOf(Recipients::namesOf(recipients));
    }

private:
    QString m_folder;
    QHash<QString, QHash<QString, int>> m_files;
};

// Whether the bytes are UTF-8 text without NUL, as RFC 5545 asks.
bool isUtf8Text(QByteArrayView bytes) {
    if (bytes.contains('\0'))
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

// The value of a content line "NAME;PARAM=…:value" when its name is `name`.
std::optional<QByteArrayView> valueOf(QByteArrayView line, const char* name) {
    const QByteArrayView wanted(name);
    if (line.size() <= wanted.size() ||
        line.first(wanted.size()).compare(wanted, Qt::CaseInsensitive) != 0 ||
        (line.at(wanted.size()) != ':' && line.at(wanted.size()) != ';'))
        return std::nullopt;
    const qsizetype colon = line.indexOf(':');
    return colon < 0 ? QByteArrayView() : line.sliced(colon + 1);
}

// The events libical must not be given, taken out of the text in place (so
// the file is never held twice) and listed as skipped with their reason:
// an event with bytes that are not UTF-8, one with a line longer than
// LongestLine (unfolded), and one inside a component other than VCALENDAR,
// which libical would drop without a word.
void screenEvents(QByteArray& text, QList<CalendarImport::Skip>* skipped) {
    struct Event {
        qsizetype start = 0; // where its BEGIN line was kept
        qsizetype depth = 0; // components open around it
        QString outside;     // the component it stands in, when not VCALENDAR
        QString reason;
        QString summary;
        QString startText;
    };
    std::optional<Event> event;
    QList<QByteArray> open; // names of the components open, outermost first
    qsizetype unfolded = 0; // length of the content line being read
    qsizetype kept = 0;     // bytes of the text kept so far
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = text.indexOf('\n', at);
        end = end < 0 ? text.size() : end + 1;
        QByteArrayView content(text.constData() + at, end - at);
        while (content.endsWith('\n') || content.endsWith('\r'))
            content.chop(1);
        const bool folded = content.startsWith(' ') || content.startsWith('\t');
        unfolded = folded ? unfolded + content.size() - 1 : content.size();
        if (event && event->reason.isEmpty()) {
            if (unfolded > CalendarImport::LongestLine)
                event->reason =
                    QStringLiteral("a line longer than %1 bytes").arg(CalendarImport::LongestLine);
            else if (!isUtf8Text(content))
                event->reason = QStringLiteral("bytes that are not UTF-8 text");
        }
        if (event && !folded) {
            if (const auto summary = valueOf(content, "SUMMARY"))
                event->summary =
                    QString::fromUtf8(summary->first(std::min<qsizetype>(summary->size(), 80)));
            if (const auto start = valueOf(content, "DTSTART"))
                event->startText =
                    QString::fromUtf8(start->first(std::min<qsizetype>(start->size(), 40)));
        }
        // Read before the line is moved: the move may write over where it stood.
        std::optional<QByteArray> begun;
        bool ended = false;
        if (!folded) {
            if (const auto name = valueOf(content, "BEGIN"))
                begun = name->toByteArray().trimmed().toUpper();
            else
                ended = valueOf(content, "END").has_value();
        }
        // Kept in place: what is kept never runs ahead of what is read, and
        // a text with nothing taken out is never written to (nor copied).
        const qsizetype lineStart = kept;
        if (kept != at)
            std::memmove(text.data() + kept, text.constData() + at, size_t(end - at));
        kept += end - at;
        at = end;
        if (begun) {
            if (*begun == "VEVENT" && !event) {
                event = Event{lineStart, open.size(), {}, {}, {}, {}};
                if (!open.isEmpty() && open.constLast() != "VCALENDAR")
                    event->outside = QString::fromLatin1(open.constLast());
            }
            open.append(*begun);
        } else if (ended && !open.isEmpty()) {
            open.removeLast();
            if (event && open.size() == event->depth) {
                QString reason = event->reason;
                if (reason.isEmpty() && !event->outside.isEmpty())
                    reason = QStringLiteral("inside a %1 component, which the import does not read")
                                 .arg(event->outside);
                if (!reason.isEmpty()) {
                    skipped->append({event->summary, event->startText, reason});
                    kept = event->start;
                }
                event.reset();
            }
        }
    }
    if (kept != text.size())
        text.truncate(kept);
}

// libical's note on a property of the event's time or repeat rule that it
// could not read and left out; empty when there is none. (An empty SUMMARY
// is told as no message.)
QString scheduleError(icalcomponent* event) {
    static const char* const timing[] = {"DTSTART", "RRULE",         "RDATE",
                                         "EXDATE",  "RECURRENCE-ID", "STATUS"};
    for (icalproperty* error = icalcomponent_get_first_property(event, ICAL_XLICERROR_PROPERTY);
         error; error = icalcomponent_get_next_property(event, ICAL_XLICERROR_PROPERTY)) {
        const char* text = icalproperty_get_xlicerror(error);
        const QString note = text ? QString::fromUtf8(text).simplified() : QString();
        for (const char* name : timing)
            if (note.contains(QLatin1String(name) + QStringLiteral(" property")))
                return note;
    }
    return {};
}

QString quoted(const QString& text) {
    return u'"' + text + u'"';
}

} // namespace

namespace CalendarImport {

Plan plan(QByteArray text, const QString& folder, const Options& options) {
    Plan result;
    screenEvents(text, &result.skipped);
    IcalComponent root(icalparser_parse_string(text.constData()));
    if (!root || (icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT &&
                  icalcomponent_isa(root.get()) != ICAL_XROOT_COMPONENT &&
                  icalcomponent_isa(root.get()) != ICAL_VEVENT_COMPONENT)) {
        result.failure = QStringLiteral("not an iCalendar file (no BEGIN:VCALENDAR)");
        result.skipped.clear();
        return result;
    }
    HeldRecords held(folder);
    const RecipientBook userBook = options.book ? RecipientBook() : RecipientBook::ofUser();
    const RecipientBook& book = options.book ? *options.book : userBook;
    QHash<QString, int> planned; // of each file and record
    QSet<QString> uids;          // one event, one item, however often it is written
    for (icalcomponent* event : eventsOf(root.get())) {
        const char* summaryText = icalcomponent_get_summary(event);
        const QString summary = summaryText ? QString::fromUtf8(summaryText) : QString();
        const QString start = EventSchedule::startText(event);
        const auto skip = [&](const QString& reason) {
            result.skipped.append(Skip{summary, start, reason});
        };

        // A property of when the event happens that libical could not read
        // (it leaves a note in its place): the event is not taken without it.
        if (const QString note = scheduleError(event); !note.isEmpty()) {
            skip(QStringLiteral("a property that cannot be read (%1)").arg(note));
            continue;
        }
        if (const char* uid = icalcomponent_get_uid(event); uid && *uid) {
            if (uids.contains(QString::fromUtf8(uid))) {
                skip(QStringLiteral("the same event as an earlier one (UID %1)")
                         .arg(QString::fromUtf8(uid)));
                continue;
            }
            uids.insert(QString::fromUtf8(uid));
        }
        const auto scheduled = EventSchedule::of(event);
        if (const auto* refused = std::get_if<EventSchedule::Refused>(&scheduled)) {
            skip(refused->reason);
            continue;
        }
        // An item whose recipients all take text keeps the summary's small letters.
        const EventRecipients::Mapped attendees = EventRecipients::read(event, book);
        ImportedMessage::TextCheck asText;
        if (Recipients::allText(book, attendees.names))
            asText = [channels =
                          Recipients::channelsOf(book, attendees.names)](const QString& candidate) {
                return Recipients::textProblem(candidate, channels);
            };
        const auto message = ImportedMessage::fromSummary(summary, options.replaceUnknown, asText);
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
                          start,
                          Recipients::fieldOf(attendees.names)};
        const QString key =
            HeldRecords::keyOf(addition.time, addition.message, addition.recipients);
        const int copy = ++planned[addition.fileName + u'\n' + key];
        if (copy <= held.count(addition.fileName, key)) {
            skip(QStringLiteral("already in %1").arg(addition.fileName));
            continue;
        }
        result.additions.append(addition);
        for (const QString& attendee : attendees.skipped)
            result.skippedAttendees.append(
                Skip{summary, start,
                     QStringLiteral("the attendee %1 is no recipient or group; the item pages %2")
                         .arg(quoted(attendee), addition.recipients.isEmpty()
                                                    ? QStringLiteral("the default recipient")
                                                    : addition.recipients)});
    }
    return result;
}

Result apply(const Plan& plan, const QString& folder) {
    Result result;
    const DayFiles files(folder);
    for (const Addition& addition : plan.additions) {
        const EditOutcome outcome = files.AppendItem(addition.fileName, addition.time,
                                                     addition.message, addition.recipients);
        if (!outcome.done()) {
            result.failure = outcome.failure;
            break;
        }
        ++result.added;
    }
    return result;
}

QString describe(const Addition& addition) {
    return addition.fileName + u' ' + addition.time + u' ' + addition.message +
           (addition.recipients.isEmpty() ? QString()
                                          : QStringLiteral(" to ") + addition.recipients);
}

QString describe(const Skip& skip) {
    QString text = quoted(skip.summary);
    if (!skip.start.isEmpty())
        text += u' ' + skip.start;
    return text + QStringLiteral(": ") + skip.reason;
}

} // namespace CalendarImport
