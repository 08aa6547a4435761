#pragma once

#include "BegunPages.h"
#include "PageAttempt.h"
#include "PageRecorder.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class MessageBoxes;
struct SettingsState;

// The page log: one record for every call of SendPage, kept in the user's
// state folder as JSON Lines ("page-log.jsonl", one JSON object a line, UTF-8),
// so other tools can read it:
//
//   {"began":"2026-03-16T09:00:41Z","seconds":3.2,"origin":"schedule","time":"09:00",
//    "late":41,"message":"HI 5","channel":"tone","port":"1","device":"/dev/ttyS0",
//    "outcome":"sent","detail":""}
//
//   began    local date and time the call began, ISO 8601 with the offset from UTC
//   seconds  from the start to the outcome (a failure's message box not counted)
//   origin   "schedule", "test" or "other"
//   time     the item's time text (scheduled pages; empty for a test page)
//   date     missed items only: the date the item fell due on
//   late     scheduled pages only: seconds the page began after the item's time of day
//   attempt  a scheduled page tried again after a temporary failure: 2 for
//            the first retry, and so on (absent for a first try)
//   message  the message as paged
//   channel  "tone" (tone dialing), "tap" (a paging terminal), "sms" (a text
//            message), "wctp" or "snpp" (the carrier's server over the
//            internet); a record without it is from tone dialing
//   port     the COM port setting; device: the device it resolved to ("" when not reached);
//            over the internet port is "" and device the server ("https://host/path",
//            "host:444")
//   outcome  "sent", "no-answer", "modem-error", "hung-up", "port-unavailable",
//            "bad-sequence", "bad-key-map", "busy" (refused while another page
//            was being sent), "interrupted" (the program ended during the page),
//            "no-connection" (the modem's call did not connect, or the carrier's
//            server could not be reached or its certificate was refused),
//            "rejected" (the terminal, the network or the server refused the
//            page), "bad-setting" (a
//            setting of the channel is blank, or the message does not fit) or
//            "missed" (the item's time passed and nothing was sent: the
//            schedule was not running then, or the page would have been
//            later than the late limit)
//   detail   what went wrong, naming the unanswered command or the device, or
//            the protocol's own reason ("TAP 511: invalid pager ID",
//            "+CMS ERROR: 330")
//   codes    only when the far side gave any: its response codes as they came
//            (a paging terminal's "211", a mobile modem's "+CMS ERROR: 330", a
//            WCTP server's "200" or "403", an SNPP server's "250")
//   tracking only when the carrier gave one: its tracking number of a WCTP page
//
// Each record is appended in one write, so a crash leaves whole records
// (and at worst a cut-off last line, which reading passes over), also with
// several copies of the program appending at once. The log keeps the
// newest records: past about 1 MB or 10,000 records it is rewritten in one
// atomic step with the newest three quarters, under a lock that holds the
// other copies' appends back meanwhile ("page-log.jsonl.lock").
//
// A page that reaches the modem is marked as begun beside the log first
// ("pages-begun/", see BegunPages): a copy killed during its page leaves the
// mark, and the next start records that page as interrupted.
//
// Writing never delays or changes a page. A log that cannot be written is
// reported once per run: a message box (shown from the event loop, after
// the page) unless unattended execution keeps boxes away, else a line on
// standard error.
class PageLog : public QObject, public PageRecorder {
    Q_OBJECT

public:
    struct Limits {
        qint64 maxBytes = 1000 * 1000;
        int maxRecords = 10000;
    };

    // `folder` is created when the first record is written. `errorLine`
    // receives the report under unattended execution (standard error when empty).
    PageLog(QString folder, const SettingsState& settings, MessageBoxes& boxes,
            std::function<void(const QString&)> errorLine, Limits limits);
    PageLog(QString folder, const SettingsState& settings, MessageBoxes& boxes,
            std::function<void(const QString&)> errorLine = {});

    static const QString FileName; // "page-log.jsonl"
    QString filePath() const;
    // The lock the copies of the program share while appending and a trim holds alone.
    QString lockPath() const;
    const Limits& limits() const { return m_limits; }

    // Marks the page as begun, so that it keeps a record if the program is killed.
    void begin(const PageAttempt& attempt) override;
    // Appends the record, keeps the log within its limits, and announces it.
    void record(const PageAttempt& attempt) override;
    // Records the pages of copies of the program that ended during them
    // (interrupted), and gives them.
    QList<PageAttempt> recordInterrupted();

    // Every whole record of the log, oldest first; lines that are not a
    // record (a line cut off by a crash) are passed over.
    QList<PageAttempt> records() const;

    // Whether a failure to write has been reported in this run.
    bool failureReported() const { return m_reported; }

    // One record as a line (with its line feed), and back.
    static QByteArray toLine(const PageAttempt& attempt);
    static std::optional<PageAttempt> fromLine(const QByteArray& line);

    // The names the file uses.
    static QString originName(PageAttempt::Origin origin);
    static QString outcomeName(PageAttempt::Outcome outcome);
    // Words for people: "No answer", and the outcome with its detail (a
    // page sent with the carrier's tracking number: "Sent (tracking number 42)").
    static QString outcomeText(PageAttempt::Outcome outcome);
    static QString reasonText(const PageAttempt& attempt);

Q_SIGNALS:
    // A record was made (whether or not it could be written).
    void recorded(const PageAttempt& attempt);

private:
    bool append(const QByteArray& line, QString* error);
    bool keepWithinLimits(QString* error);
    void reportFailure(const QString& error);

    QString m_folder;
    const SettingsState& m_settings;
    MessageBoxes& m_boxes;
    std::function<void(const QString&)> m_errorLine;
    Limits m_limits;
    bool m_reported = false; // the one report of this run was given
    BegunPages m_begun;      // the mark of the page being sent
};
