#pragma once

#include "dispatch/BegunPages.h"
#include "dispatch/PageAttempt.h"
#include "dispatch/PageRecorder.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class MessageBoxes;
struct SettingsState;

// The page log: one record for every call of SendPage, kept in the user's
// state folder as JSON Lines ("page-log.jsonl", one record a line in the
// form PageRecordJson describes), so other tools can read it.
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
