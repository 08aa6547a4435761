#pragma once

#include "editors/ImportPreviewInputs.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

// File > Import...: what an iCalendar file would add to the day files and
// which of its events would be skipped, with the reason, before anything is
// written. "Replace unknown characters" plans again with characters outside
// the pager alphabet replaced instead of refused. Import (cmdOK) accepts the
// plan shown; it is disabled when the plan adds nothing. Cancel writes nothing.
class frmImport : public QDialog {
    Q_OBJECT

public:
    frmImport(QWidget* owner, ImportPreviewInputs inputs);

    // The plan shown, which Import accepts.
    const CalendarImport::Plan& plan() const { return m_plan; }

private:
    void showPlan();

    ImportPreviewInputs m_inputs;
    CalendarImport::Plan m_plan;
    QLabel* lblSummary;           // "3 items will be added, 2 events skipped."
    QTreeWidget* lsvAdded;        // file, time, message
    QTreeWidget* lsvSkipped;      // event, start, reason
    QCheckBox* chkReplaceUnknown; // replace characters outside the pager alphabet
    QPushButton* cmdOK;           // "Import"
    QPushButton* cmdCancel;
};
