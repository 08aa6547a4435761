#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// What the schedule has paged, by date: one row per page, the item's time
// text and message as the pending cursor held them. The cursor is placed by
// it, so an item is never paged twice for the same date, whatever the clock
// does meanwhile: set back an hour (by hand, or by the repeated hour when
// summer time ends), set back over midnight, or the program started again.
//
// A page that failed for a reason that may pass keeps, while it is to be
// tried again, which try comes next and when ("retry", "retryAt"), so the
// tries outlive a restart. Each row is one page of one item: two equal
// items (the same time and message in two day files of the date) have a
// row each, and each row's retries are its own.
//
// A page is kept from the moment it begins, marked as under way
// ("sending":true) until its outcome replaces the mark: a run that ends
// during the page leaves the mark, which the next start reads as a page
// cut short (interrupted). It counts as paged like any other.
//
// An item naming recipients has a row per page, one for each of them
// ("recipient", and "group" where it came through one), so an item whose
// pages were cut short pages only those not yet paged; the default
// recipient's rows name nobody.
//
// Kept in the state folder ("paged-items.jsonl", one JSON object a line:
// {"date":"2026-10-25","time":"02:45","message":"HI"}), rewritten whole and
// put in place in one atomic step after each page, holding only the days
// within KeepDays of the clock's date. A record that cannot be written
// leaves the rows in memory, so this run still pages nothing twice; the
// failure is reported once per run. A record without rows is no file, so an
// empty file is a damaged one. Without a folder the rows live in memory only.
class PagedItems {
public:
    struct Row {
        QDate date;
        QString time; // the item's time text ("hh:mm")
        QString message;
        int retry = 0;          // the try a retry will make (2 = the first retry); 0 none
        QDateTime retryAt = {}; // when that try is due
        // A page that was under way when an earlier run ended (read from its
        // mark), until the schedule has dealt with it.
        bool interrupted = false;
        QString recipient = {}; // who the page went to; empty for the default recipient
        QString group = {};     // the group it went through, if any
        bool operator==(const Row&) const = default;
    };

    // `report` receives the one report of a record that cannot be read or
    // written; `damaged` the one notice of a damaged record found at load.
    explicit PagedItems(QString folder = {}, std::function<void(const QString&)> report = {},
                        std::function<void(const QString&)> damaged = {});

    static const QString FileName;     // "paged-items.jsonl"
    static constexpr int KeepDays = 7; // days either side of the clock's date that are kept
    // The most retries the settings allow: a row asking for a later try is
    // not the program's and is not tried again.
    static constexpr int MostRetries = 10;
    // Longer than any row the program writes: a longer line is passed over
    // unread (a message of a day file this long is no page of any channel).
    static constexpr qsizetype LongestLine = 1024 * 1024;
    // Empty when the rows live in memory only.
    QString filePath() const;

    // Reads the record of the folder (a missing file is an empty record),
    // keeping the days within KeepDays of `today`. A damaged record (empty,
    // lines that are no row, a line cut off or longer than LongestLine, a
    // retry beyond MostRetries) is moved aside to "<file>.damaged" and
    // told; the rows read from it are kept and written afresh.
    void load(const QDate& today);
    // The rows paged for the date, in the order they were paged.
    QList<Row> pagedOn(const QDate& date) const;
    // A page of the date's item; the record is rewritten with it.
    void add(const Row& row);
    // A page of the row's item begins: kept at once with the mark of a page
    // under way. One page at a time.
    void begin(const Row& row);
    // The page begun last has ended: its row becomes `row` (the outcome's
    // retry with it), or goes when the page never began (nothing).
    void end(const std::optional<Row>& row);
    // The row waiting longest for its retry among those due by `now`, if any.
    std::optional<Row> retryDue(const QDateTime& now) const;
    // The row whose retry is due first, if any.
    std::optional<Row> nextRetry() const;
    // The row's retry is moved to another try and moment, or ended (retry
    // 0); the record is rewritten. `row` is a row as retryDue or nextRetry
    // gave it: that one row changes, never an equal item's.
    void setRetry(const Row& row, int retry, const QDateTime& at = {});
    // Holds every row to the settings: a retry beyond the try `retries`
    // further tries allow (all of them when 0) is ended. Whether any was.
    bool holdRetriesTo(int retries);
    // A row read as interrupted (as pagedOn gave it) is dealt with: settled
    // as an ordinary page, or forgotten (it is to be paged again).
    void settleInterrupted(const Row& row, bool forget);

    // Whether a failure has been reported in this run.
    bool failureReported() const { return m_reported; }

private:
    static std::optional<Row> rowOf(const QByteArray& line, int* refused);
    void putDamagedAside(const QString& damage);
    // The row that changes: the first one equal to `row`, if any.
    qsizetype indexOf(const Row& row) const;
    void forgetDaysFarFrom(const QDate& date);
    void keep();
    QString write() const;
    void reportFailure(const QString& error);

    QString m_folder;
    std::function<void(const QString&)> m_report;
    std::function<void(const QString&)> m_damaged;
    QList<Row> m_rows;       // oldest page first
    qsizetype m_begun = -1;  // the row of the page under way in this run; -1 none
    bool m_reported = false; // the one report of this run was given
};
