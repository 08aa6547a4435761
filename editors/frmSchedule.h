#pragma once

#include "editors/ScheduleDialogInputs.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

// The Schedule dialog: the rules that keep pages from going out stale or
// being lost: a late limit, retries of a page that failed for a reason that
// may pass, and waking the computer for the next page. OK stores them
// through their setting keys (as --set does); Cancel leaves them. Each rule
// is off unless its box is ticked.
class frmSchedule : public QDialog {
    Q_OBJECT

public:
    frmSchedule(QWidget* owner, ScheduleDialogInputs inputs);

private:
    void createControls();
    void Form_Load();
    void enableFields();
    void cmdOK_Click();

    ScheduleDialogInputs m_inputs;

    QCheckBox* chkLateLimit;
    QSpinBox* spnLateMinutes;
    QCheckBox* chkRetries;
    QSpinBox* spnRetries;
    QSpinBox* spnRetryMinutes;
    QCheckBox* chkWake;
    QLabel* lblWakeUnavailable;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdHelp;
};
