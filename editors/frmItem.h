#pragma once

#include "editors/ItemEditor.h"

// The Edit Item dialog: changes the time and message of the day list's
// selected row. The recurrence is shown, not changed. OK replaces every
// record of the row's day file equal to the old pair, updates the row and
// sorts the list by time.
class frmItem : public ItemEditor {
    Q_OBJECT

public:
    frmItem(QWidget* owner, ItemEditorInputs inputs);

private:
    void Form_Load();
    void cmdOK_Click();

    QLabel* m_lblOnDate; // the recurrence caption, bold

    short ItemKind = 0;    // the row's icon number; beyond Monthly counts as Yearly
    QString OldTime;       // the row's time text at load
    QString OldMessage;    // the row's message text at load
    QString OldRecipients; // the row's recipients as its record keeps them
    int m_row = 0;         // the selected row at load
};
