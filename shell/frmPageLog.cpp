/*
 * Shows the log of page attempts in a table that can be sorted, narrowed to failures and copied as
 * text. Each attempt becomes a row in m_records, while the view works on m_visible, which sorts
 * and filters those rows without changing them. Cells carry hidden values beside their text: one
 * to sort by and, in the first cell, a failure mark for the filter. The constructor adds the
 * records already in the log and then connects to its signal, so old and new attempts both pass
 * through addRecord.
 */
#include "frmPageLog.h"

#include "dispatch/PageAttempt.h"
#include "dispatch/PageLog.h"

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

constexpr int SortRole = Qt::UserRole + 1;   // what a column sorts by
constexpr int FailedRole = Qt::UserRole + 2; // "1" on a failed page's first cell

// Below a minute only seconds are given: 59 gives "59 s late", 60 gives "1 min 0 s late" and 125
// gives "2 min 5 s late".
QString lateText(int seconds) {
    if (seconds < 60)
        return QStringLiteral("%1 s late").arg(seconds);
    return QStringLiteral("%1 min %2 s late").arg(seconds / 60).arg(seconds % 60);
}

// Without a COM port the device stands alone, even if it is empty too. Port "3" gives "COM3", or
// "COM3 (X)" with device "X"; one arg call fills in both, so a percent sign in either is not taken
// for a place marker.
QString portText(const PageAttempt& attempt) {
    if (attempt.comPort.isEmpty())
        return attempt.device;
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
    return QStringLiteral("Other");
}

// Without a sort key the cell sorts by its shown text. The caller owns the item until a model
// takes it.
QStandardItem* cell(const QString& text, const QVariant& sortKey = {}) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    item->setData(sortKey.isValid() ? sortKey : QVariant(text), SortRole);
    return item;
}

} // namespace

frmPageLog::frmPageLog(QWidget* owner, PageLog& log) : QDialog(owner) {
    setObjectName(QStringLiteral("frmPageLog"));
    setWindowTitle(tr("Page Log"));
    // Closing only hides the window, so it goes on collecting records and can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_records.setColumnCount(ColumnCount);
    m_records.setHorizontalHeaderLabels(
        {tr("Date and Time"), tr("Origin"), tr("Time"), tr("Message"), tr("Port"), tr("Outcome")});
    m_visible.setSourceModel(&m_records);
    m_visible.setSortRole(SortRole);
    m_visible.setFilterRole(FailedRole);
    m_visible.setFilterKeyColumn(DateAndTime);

    lblLogFile = new QLabel(tr("Kept in %1").arg(log.filePath()), this);
    lblLogFile->setObjectName(QStringLiteral("lblLogFile"));
    lblLogFile->setTextInteractionFlags(Qt::TextSelectableByMouse);

    lsvPageLog = new QTreeView(this);
    lsvPageLog->setObjectName(QStringLiteral("lsvPageLog"));
    lsvPageLog->setAccessibleName(tr("Pages"));
    lsvPageLog->setRootIsDecorated(false);
    lsvPageLog->setUniformRowHeights(true);
    lsvPageLog->setAllColumnsShowFocus(true);
    lsvPageLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvPageLog->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lsvPageLog->setModel(&m_visible);
    lsvPageLog->setSortingEnabled(true);
    lsvPageLog->sortByColumn(DateAndTime, Qt::DescendingOrder);

    chkFailuresOnly = new QCheckBox(tr("&Failures only"), this);
    chkFailuresOnly->setObjectName(QStringLiteral("chkFailuresOnly"));
    cmdCopy = new QPushButton(tr("&Copy"), this);
    cmdCopy->setObjectName(QStringLiteral("cmdCopy"));
    cmdCopy->setToolTip(tr("Copy the selected records as text"));
    cmdClose = new QPushButton(tr("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Enter in the table neither copies nor closes; Esc closes the window.
    cmdCopy->setAutoDefault(false);
    cmdClose->setAutoDefault(false);

    // Ctrl+C in the table copies as the button does.
    auto* copyKey = new QAction(lsvPageLog);
    copyKey->setShortcut(QKeySequence::Copy);
    copyKey->setShortcutContext(Qt::WidgetShortcut);
    lsvPageLog->addAction(copyKey);
    connect(copyKey, &QAction::triggered, this, &frmPageLog::cmdCopy_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkFailuresOnly);
    buttons->addStretch();
    buttons->addWidget(cmdCopy);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblLogFile);
    layout->addWidget(lsvPageLog);
    layout->addLayout(buttons);

    connect(chkFailuresOnly, &QCheckBox::toggled, this, &frmPageLog::chkFailuresOnly_Toggled);
    connect(cmdCopy, &QPushButton::clicked, this, &frmPageLog::cmdCopy_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);

    // Earlier records go in first and so get the lower sequence numbers.
    for (const PageAttempt& attempt : log.records())
        addRecord(attempt);
    connect(&log, &PageLog::recorded, this, &frmPageLog::addRecord);

    resize(900, 380);
    lsvPageLog->header()->resizeSection(DateAndTime, 140);
    lsvPageLog->header()->resizeSection(Origin, 70);
    lsvPageLog->header()->resizeSection(TimeText, 110);
    lsvPageLog->header()->resizeSection(Message, 150);
    lsvPageLog->header()->resizeSection(Port, 130);
}

frmPageLog::~frmPageLog() {
    // The table goes before the models it shows (members die before the
    // window's child widgets).
    delete lsvPageLog;
}

// The key leaves five digits for the sequence: attempts begun in the same millisecond and numbered
// 4 and 5 end in 00004 and 00005, so the later one stands higher in descending order.
void frmPageLog::addRecord(const PageAttempt& attempt) {
    // Newest first by default: the date sorts by the moment, then by the
    // order of recording for records of the same second.
    const qint64 key = attempt.began.toMSecsSinceEpoch() * 100000 + (m_sequence++ % 100000);
    QStandardItem* when = cell(attempt.began.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), key);
    when->setData(attempt.failed() ? QStringLiteral("1") : QStringLiteral("0"), FailedRole);
    QStandardItem* outcome = cell(PageLog::reasonText(attempt));
    if (attempt.failed())
        outcome->setIcon(style()->standardIcon(QStyle::SP_MessageBoxCritical));
    outcome->setToolTip(PageLog::reasonText(attempt));

    // A page with no lateness recorded, or with zero or less, shows its bare time.
    QString timeText = attempt.timeText;
    if (attempt.lateSeconds && *attempt.lateSeconds > 0)
        timeText += QStringLiteral(" (%1)").arg(lateText(*attempt.lateSeconds));

    // The time cell sorts without its suffix, so "09:30 (1 min 15 s late)" ranks as "09:30". The
    // model takes ownership of the cells, whose order must match the column numbers.
    m_records.appendRow({when, cell(originText(attempt.origin)), cell(timeText, attempt.timeText),
                         cell(attempt.message), cell(portText(attempt)), outcome});
}

// An empty pattern matches every row, so clearing the box brings all records back.
void frmPageLog::chkFailuresOnly_Toggled(bool checked) {
    m_visible.setFilterFixedString(checked ? QStringLiteral("1") : QString());
}

int frmPageLog::rowCount() const {
    return m_visible.rowCount();
}

// Rows count as currently sorted and filtered; a position outside the table gives an empty string.
QString frmPageLog::cellText(int row, int column) const {
    return m_visible.index(row, column).data().toString();
}

// Relies on addRecord giving the outcome cell an icon only for a failed page.
bool frmPageLog::rowMarkedFailed(int row) const {
    return !m_visible.index(row, Outcome).data(Qt::DecorationRole).isNull();
}

QString frmPageLog::selectedText() const {
    QList<int> rows;
    for (const QModelIndex& index : lsvPageLog->selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model promises no order, so sorting puts the copied lines in the order seen on
    // screen.
    std::sort(rows.begin(), rows.end());
    QStringList lines;
    for (int row : rows) {
        QStringList cells;
        for (int column = 0; column < ColumnCount; ++column)
            cells.append(cellText(row, column));
        lines.append(cells.join(u'\t'));
    }
    return lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n';
}

// With nothing selected the clipboard keeps what it held.
void frmPageLog::cmdCopy_Click() {
    const QString text = selectedText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}
