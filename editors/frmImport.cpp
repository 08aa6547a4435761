#include "editors/frmImport.h"

#include "ProgramIdentity.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QTreeWidget* list(QWidget* parent, const QString& name, const QStringList& columns) {
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(name);
    tree->setHeaderLabels(columns);
    tree->setRootIsDecorated(false);
    tree->setSelectionMode(QAbstractItemView::NoSelection);
    tree->header()->setStretchLastSection(true);
    return tree;
}

QLabel* caption(QWidget* parent, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

frmImport::frmImport(QWidget* owner, ImportPreviewInputs inputs)
    : QDialog(owner), m_inputs(std::move(inputs)) {
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("Import - ") + QFileInfo(m_inputs.fileName).fileName());

    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lsvAdded =
        list(this, QStringLiteral("lsvAdded"),
             {QStringLiteral("Day file"), QStringLiteral("Time"), QStringLiteral("Message")});
    lsvAdded->setAccessibleName(QStringLiteral("Items to add"));
    lsvSkipped = list(this, QStringLiteral("lsvSkipped"),
                      {QStringLiteral("Event"), QStringLiteral("Start"), QStringLiteral("Reason")});
    lsvSkipped->setAccessibleName(QStringLiteral("Events skipped"));
    chkReplaceUnknown =
        new QCheckBox(QStringLiteral("&Replace characters a pager cannot show"), this);
    chkReplaceUnknown->setObjectName(QStringLiteral("chkReplaceUnknown"));
    chkReplaceUnknown->setToolTip(QStringLiteral(
        "An accented letter becomes its letter, any other character a blank, instead of "
        "the event being skipped."));

    auto* buttons = new QDialogButtonBox(this);
    cmdOK = buttons->addButton(QStringLiteral("&Import"), QDialogButtonBox::AcceptRole);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = buttons->addButton(QDialogButtonBox::Cancel);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(chkReplaceUnknown, &QCheckBox::toggled, this, &frmImport::showPlan);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSummary);
    layout->addWidget(caption(this, QStringLiteral("&Added to the day files:"), lsvAdded));
    layout->addWidget(lsvAdded, 3);
    layout->addWidget(caption(this, QStringLiteral("&Skipped:"), lsvSkipped));
    layout->addWidget(lsvSkipped, 2);
    layout->addWidget(chkReplaceUnknown);
    layout->addWidget(buttons);
    resize(760, 420);
    showPlan();
}

void frmImport::showPlan() {
    m_plan = m_inputs.plan({.replaceUnknown = chkReplaceUnknown->isChecked()});
    lsvAdded->clear();
    for (const CalendarImport::Addition& addition : m_plan.additions)
        lsvAdded->addTopLevelItem(
            new QTreeWidgetItem({addition.fileName, addition.time, addition.message}));
    lsvSkipped->clear();
    // Attendees left out of an event that is added are listed with the
    // events skipped, so nobody expects a page the item will not send.
    for (const QList<CalendarImport::Skip>* skips : {&m_plan.skipped, &m_plan.skippedAttendees}) {
        for (const CalendarImport::Skip& skip : *skips) {
            auto* row = new QTreeWidgetItem({skip.summary, skip.start, skip.reason});
            row->setToolTip(2, skip.reason); // a long reason, whole
            lsvSkipped->addTopLevelItem(row);
        }
    }
    for (QTreeWidget* tree : {lsvAdded, lsvSkipped}) {
        for (int column = 0; column + 1 < tree->columnCount(); ++column)
            tree->resizeColumnToContents(column);
    }
    lblSummary->setText(QStringLiteral("%1 items will be added, %2 events skipped.")
                            .arg(m_plan.additions.size())
                            .arg(m_plan.skipped.size()));
    cmdOK->setEnabled(!m_plan.additions.isEmpty());
}
