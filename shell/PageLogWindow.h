#pragma once

#include <QDialog>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

class PageLog;
class QCheckBox;
class QLabel;
class QPushButton;
class QTreeView;
struct PageAttempt;

// The "Page Log" window: every recorded page, newest first, in a table the
// user can sort by any column (date and time, origin, time text, message,
// recipient, channel, the port or the carrier's server, outcome). Failed pages carry a stop icon;
// "Failures only" hides the pages that went out; "Copy" puts the selected records on the clipboard
// as text, one tab-separated line each. Records made while the window is open (a test page from the
// Setting dialog) appear at once.
class PageLogWindow : public QDialog {
    Q_OBJECT

public:
    enum Column {
        DateAndTime,
        Origin,
        TimeText,
        Message,
        Recipient,
        Channel,
        Port,
        Outcome,
        ColumnCount
    };

    PageLogWindow(QWidget* owner, PageLog& log);
    ~PageLogWindow() override;

    // The rows as shown (sorted and filtered), for the window's users and tests.
    int rowCount() const;
    QString cellText(int row, int column) const;
    bool rowMarkedFailed(int row) const;
    // The selected rows as the text Copy puts on the clipboard.
    QString selectedText() const;

    // Where a window of `size` opens beside `window` on `screen`: right of
    // it where the screen has room, else left of it, else below or above
    // it; where no side has room for the whole size, made smaller to fit the
    // side with most room (down to 400 x 200); over the window, low on the
    // screen, only where no side has even that.
    static QRect besideWindow(const QRect& window, const QSize& size, const QRect& screen);

private:
    void addRecord(const PageAttempt& attempt);
    void showFailuresOnly(bool on);
    void copySelected();

    QStandardItemModel m_records;    // one row per record, in the order recorded
    QSortFilterProxyModel m_visible; // sorted, and filtered to failures when asked
    qint64 m_sequence = 0;           // keeps records of the same second in their order

    QLabel* m_logFileLabel = nullptr;
    QTreeView* m_pageTable = nullptr;
    QCheckBox* m_failuresOnly = nullptr;
    QPushButton* m_copyButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};
