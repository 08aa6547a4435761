/*
 * Shows page attempts in a sortable table that can be narrowed to failures and copied as text. The
 * constructor turns the stored records into rows and then follows the log's signal, so old and new
 * records both pass through addRecord. Rows live in m_records; the table and the reading methods
 * see them through the proxy m_visible, so their row numbers are positions on screen, not in the
 * log. Cells carry a sort key apart from their text, and the first cell also holds the flag the
 * failure filter tests.
 */
#include "shell/PageLogWindow.h"

#include <algorithm>

#include "dispatch/PageAttempt.h"
#include "dispatch/PageLog.h"
#include "dispatch/PageRecordWording.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Both roles lie above Qt::UserRole, so they cannot clash with the roles Qt uses for text, icons
// and tips.
constexpr int SortRole = Qt::UserRole + 1;   // what a column sorts by
constexpr int FailedRole = Qt::UserRole + 2; // "1" on a failed page's first cell

QString lateText(int seconds) {
    // 59 gives "59 s late"; 125 gives "2 min 5 s late".
    if (seconds < 60)
        return QStringLiteral("%1 s late").arg(seconds);
    return QStringLiteral("%1 min %2 s late").arg(seconds / 60).arg(seconds % 60);
}

QString portText(const PageAttempt& attempt) {
    if (attempt.comPort.isEmpty())
        return attempt.device;
    // Port "3" on device "/dev/ttyS0" reads "COM3 (/dev/ttyS0)". The two-argument arg() fills both
    // places in one pass, so a percent sign in the first value is not taken for a placeholder.
    const QString port = QStringLiteral("COM") + attempt.comPort;
    return attempt.device.isEmpty() ? port : QStringLiteral("%1 (%2)").arg(port, attempt.device);
}

QString originText(PageAttempt::Origin origin) {
    switch (origin) {
    case PageAttempt::Origin::Schedule:
        return QStringLiteral("Schedule");
    case PageAttempt::Origin::Test:
        return QStringLiteral("Test");
    case PageAttempt::Origin::Other:
        break;
    }
    // Reached by Other and by a value outside the enumeration, so a cell always gets a text.
    return QStringLiteral("Other");
}

// "Tone", "TAP", "SMS", "WCTP", "SNPP": short enough for a column.
QString channelText(DeliveryChannel channel) {
    // Tone is a word, not an abbreviation, so it skips the upper-casing the other channels get.
    if (channel == DeliveryChannel::Tone)
        return QStringLiteral("Tone");
    return DeliveryChannels::name(channel).toUpper();
}

// Whom a page went to: blank for the default recipient, "DANA via NIGHT
// SHIFT" for a member of a group.
QString recipientText(const PageAttempt& attempt) {
    if (attempt.group.isEmpty())
        return attempt.recipient;
    return QStringLiteral("%1 via %2").arg(attempt.recipient, attempt.group);
}

// Without a sort key the cell sorts by its own text. The proxy compares SortRole alone, so a cell
// made without this helper would have nothing to sort by.
QStandardItem* cell(const QString& text, const QVariant& sortKey = {}) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    item->setData(sortKey.isValid() ? sortKey : QVariant(text), SortRole);
    return item;
}

} // namespace

PageLogWindow::PageLogWindow(QWidget* owner, PageLog& log) : QDialog(owner) {
    setObjectName(QStringLiteral("PageLogWindow"));
    setWindowTitle(tr("Page Log"));
    // Closing only hides the window: its rows stay, and it goes on taking in new records until it
    // is destroyed.
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_records.setColumnCount(ColumnCount);
    // The labels stand in the order of the Column enumeration, as do the cells addRecord appends;
    // a new column needs the same place in all three.
    m_records.setHorizontalHeaderLabels({tr("Date and Time"), tr("Origin"), tr("Time"),
                                         tr("Message"), tr("To"), tr("Channel"),
                                         tr("Port or Server"), tr("Outcome")});
    m_visible.setSourceModel(&m_records);
    m_visible.setSortRole(SortRole);
    m_visible.setFilterRole(FailedRole);
    // The filter looks at the first column only, which is why addRecord puts the failure flag on
    // that cell.
    m_visible.setFilterKeyColumn(DateAndTime);

    m_logFileLabel = new QLabel(tr("Kept in %1").arg(log.filePath()), this);
    m_logFileLabel->setObjectName(QStringLiteral("logFileLabel"));
    m_logFileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_pageTable = new QTreeView(this);
    m_pageTable->setObjectName(QStringLiteral("pageTable"));
    m_pageTable->setAccessibleName(tr("Pages"));
    m_pageTable->setRootIsDecorated(false);
    m_pageTable->setUniformRowHeights(true);
    m_pageTable->setAllColumnsShowFocus(true);
    m_pageTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pageTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pageTable->setModel(&m_visible);
    m_pageTable->setSortingEnabled(true);
    // The proxy keeps this order as rows are inserted, so a new record goes straight to its sorted
    // place.
    m_pageTable->sortByColumn(DateAndTime, Qt::DescendingOrder);

    m_failuresOnly = new QCheckBox(tr("&Failures only"), this);
    m_failuresOnly->setObjectName(QStringLiteral("failuresOnly"));
    m_copyButton = new QPushButton(tr("&Copy"), this);
    m_copyButton->setObjectName(QStringLiteral("copyButton"));
    m_copyButton->setToolTip(tr("Copy the selected records as text"));
    m_closeButton = new QPushButton(tr("Close"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    // Enter in the table neither copies nor closes; Esc closes the window.
    m_copyButton->setAutoDefault(false);
    m_closeButton->setAutoDefault(false);

    // Ctrl+C in the table copies as the button does.
    auto* copyKey = new QAction(m_pageTable);
    copyKey->setShortcut(QKeySequence::Copy);
    // The shortcut works only while the table has the focus, which leaves Ctrl+C in the selectable
    // path label to the label itself.
    copyKey->setShortcutContext(Qt::WidgetShortcut);
    m_pageTable->addAction(copyKey);
    connect(copyKey, &QAction::triggered, this, &PageLogWindow::copySelected);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_failuresOnly);
    buttons->addStretch();
    buttons->addWidget(m_copyButton);
    buttons->addWidget(m_closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_logFileLabel);
    layout->addWidget(m_pageTable);
    layout->addLayout(buttons);

    connect(m_failuresOnly, &QCheckBox::toggled, this, &PageLogWindow::showFailuresOnly);
    connect(m_copyButton, &QPushButton::clicked, this, &PageLogWindow::copySelected);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::close);

    // Stored records are added before the signal is connected, so the sequence counter runs on
    // from the old rows to the new ones.
    for (const PageAttempt& attempt : log.records())
        addRecord(attempt);
    connect(&log, &PageLog::recorded, this, &PageLogWindow::addRecord);

    resize(1100, 380);
    // The seven widths add up to 840 of the window's 1100; Outcome, the last section, stretches
    // over the rest.
    m_pageTable->header()->resizeSection(DateAndTime, 140);
    m_pageTable->header()->resizeSection(Origin, 70);
    m_pageTable->header()->resizeSection(TimeText, 110);
    m_pageTable->header()->resizeSection(Message, 150);
    m_pageTable->header()->resizeSection(Recipient, 150);
    m_pageTable->header()->resizeSection(Channel, 70);
    m_pageTable->header()->resizeSection(Port, 150);
}

// Tries the four sides in order and returns the first that holds the whole size. With a screen of
// 1920 x 1080 at 0,0 and a window of 600 x 400 at 100,100, the right band starts at 708 (699 + 1 +
// 8) and is 1212 wide, so 1100 x 380 opens at 708,100. The added ones are there because QRect's
// right() and bottom() name the last pixel inside.
QRect PageLogWindow::besideWindow(const QRect& window, const QSize& size, const QRect& screen) {
    constexpr int Gap = 8;          // room for the window frames the desktop draws
    const QSize smallest(400, 200); // still shows the columns and a few rows
    // The screen's free bands right of, left of, below and above the window.
    const QRect bands[] = {
        QRect(QPoint(window.right() + 1 + Gap, screen.top()), screen.bottomRight()),
        QRect(screen.topLeft(), QPoint(window.left() - 1 - Gap, screen.bottom())),
        QRect(QPoint(screen.left(), window.bottom() + 1 + Gap), screen.bottomRight()),
        QRect(screen.topLeft(), QPoint(screen.right(), window.top() - 1 - Gap)),
    };
    QRect best;
    for (int side = 0; side < 4; ++side) {
        const QRect& band = bands[side];
        // Also drops a band whose corners have crossed, as when the window reaches the screen's
        // edge: its width or height is then zero or negative.
        if (band.width() < smallest.width() || band.height() < smallest.height())
            continue;
        // Bounding the size to the band also keeps the upper limit of each clamp below from
        // falling under its lower one, which std::clamp requires.
        const QSize fits = size.boundedTo(band.size());
        // Next to the window, lined up with its top (beside it) or its left (below or above).
        const int x = side == 0 ? band.left()
                      : side == 1
                          ? band.right() + 1 - fits.width()
                          : std::clamp(window.left(), band.left(), band.right() + 1 - fits.width());
        const int y = side == 2 ? band.top()
                      : side == 3
                          ? band.bottom() + 1 - fits.height()
                          : std::clamp(window.top(), band.top(), band.bottom() + 1 - fits.height());
        const QRect place(QPoint(x, y), fits);
        if (fits == size)
            return place;
        // The largest area wins, and a tie keeps the earlier side. For 1100 x 380, a band 700 wide
        // gives 700 x 380 = 266000, and a band 250 high gives 1100 x 250 = 275000, which is
        // preferred.
        if (best.isNull() || fits.width() * fits.height() > best.width() * best.height())
            best = place;
    }
    if (!best.isNull())
        return best;
    // No room beside it: on the screen, low, so the window's top stays seen.
    const QSize fits = size.boundedTo(screen.size());
    // On a 1024 x 768 screen at 0,0 with a window of 900 x 700 at 60,30, no band is big enough;
    // 1100 x 380 shrinks to 1024 x 380 and lands at 0,388.
    return QRect(QPoint(std::clamp(window.left(), screen.left(), screen.right() + 1 - fits.width()),
                        screen.bottom() + 1 - fits.height()),
                 fits);
}

// Deleting the table here also takes it off the window's list of children, so it is not deleted a
// second time.
PageLogWindow::~PageLogWindow() {
    // The table goes before the models it shows (members die before the
    // window's child widgets).
    delete m_pageTable;
}

void PageLogWindow::addRecord(const PageAttempt& attempt) {
    // Newest first by default: the date sorts by the moment, then by the
    // order of recording for records of the same second.
    const qint64 key = attempt.began.toMSecsSinceEpoch() * 100000 + (m_sequence++ % 100000);
    // The factor 100000 leaves five digits for the counter, so the counter cannot outweigh a
    // difference of one millisecond. A moment near 1.7e12 ms gives a key near 1.7e17, well within
    // qint64.
    QStandardItem* when = cell(attempt.began.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), key);
    when->setData(attempt.failed() ? QStringLiteral("1") : QStringLiteral("0"), FailedRole);
    // A server's address is often wider than its column: the tip shows it whole.
    QStandardItem* where = cell(portText(attempt));
    where->setToolTip(portText(attempt));
    QStandardItem* outcome = cell(PageRecordWording::reasonText(attempt));
    if (attempt.failed())
        outcome->setIcon(style()->standardIcon(QStyle::SP_MessageBoxCritical));
    outcome->setToolTip(PageRecordWording::reasonText(attempt));

    // "DANA via NIGHT SHIFT" is often wider than its column too.
    QStandardItem* to = cell(recipientText(attempt));
    to->setToolTip(recipientText(attempt));

    QString timeText = attempt.timeText;
    // The lateness is optional, so its presence is tested before its value; a page on time gets no
    // suffix.
    if (attempt.lateSeconds && *attempt.lateSeconds > 0)
        timeText += QStringLiteral(" (%1)").arg(lateText(*attempt.lateSeconds));

    // The time column sorts by the plain time text, without the lateness shown after it. The model
    // takes ownership of the appended items.
    m_records.appendRow({when, cell(originText(attempt.origin)), cell(timeText, attempt.timeText),
                         cell(attempt.message), to, cell(channelText(attempt.channel)), where,
                         outcome});
}

void PageLogWindow::showFailuresOnly(bool on) {
    // The pattern "1" matches only rows flagged as failed; clearing it lets every row through
    // again.
    m_visible.setFilterFixedString(on ? QStringLiteral("1") : QString());
}

int PageLogWindow::rowCount() const {
    return m_visible.rowCount();
}

QString PageLogWindow::cellText(int row, int column) const {
    // A row or column out of range gives an invalid index and so an empty text.
    return m_visible.index(row, column).data().toString();
}

bool PageLogWindow::rowMarkedFailed(int row) const {
    // Reads back the icon addRecord sets on the outcome cell, so it reports the mark the user
    // sees, not the filter's flag.
    return !m_visible.index(row, Outcome).data(Qt::DecorationRole).isNull();
}

QString PageLogWindow::selectedText() const {
    QList<int> rows;
    for (const QModelIndex& index : m_pageTable->selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection may list rows in the order they were picked; sorting puts the lines in the
    // order shown.
    std::sort(rows.begin(), rows.end());
    QStringList lines;
    for (int row : rows) {
        QStringList cells;
        for (int column = 0; column < ColumnCount; ++column)
            cells.append(cellText(row, column));
        lines.append(cells.join(u'\t'));
    }
    // Each line ends with a line feed, the last one too; no selection gives an empty text.
    return lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n';
}

void PageLogWindow::copySelected() {
    const QString text = selectedText();
    // With nothing selected the clipboard keeps what it had.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}
