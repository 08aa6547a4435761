#pragma once

#include "editors/ItemEditor.h"

class QGroupBox;
class QRadioButton;

// The New Item dialog: a time, a message and one of four recurrences spelled
// out from the date selected on the main window. OK adds the row to the day
// list, appends the record to the day file of the chosen kind and sorts the
// list by time.
class frmNewItem : public ItemEditor {
    Q_OBJECT

public:
    frmNewItem(QWidget* owner, ItemEditorInputs inputs);

private:
    void Form_Load();
    void cmdOK_Click();
    // Leading and trailing blanks leave the message when its box is left.
    void messageLeft() override;
    ScheduleKind selectedKind() const;

    QGroupBox* m_Frame1; // "Schedule Type"
    QRadioButton* m_optDaily;
    QRadioButton* m_optWeekly;
    QRadioButton* m_optMonthly;
    QRadioButton* m_optYearly;
};
