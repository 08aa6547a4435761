#pragma once

#include "editors/RecipientsDialogInputs.h"
#include "settings/Recipients.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The Recipients dialog: the people pages go to (name, channel, address)
// and the groups of them (name, members in order), to add, change and
// remove, and a test page to one recipient. Every change is written to the
// recipient book at once (RecipientBook::edit) and the lists show the book
// as it then stands; a refused change names its reason and writes nothing.
// The pager of the Setting and Delivery dialogs stays the default recipient
// of every item that names nobody.
class frmRecipients : public QDialog {
    Q_OBJECT

public:
    frmRecipients(QWidget* owner, RecipientsDialogInputs inputs);

    // The book as the lists show it.
    const RecipientBook& book() const { return m_book; }
    // Selects the recipient or group of that name in its list.
    void select(const QString& name);

private:
    void createControls();
    void Form_Load();
    void enableButtons();
    // The name selected in a list, empty when none.
    QString selectedRecipient() const;
    QString selectedGroup() const;

    void cmdAddRecipient_Click();
    void cmdEditRecipient_Click();
    void cmdAddGroup_Click();
    void cmdEditGroup_Click();
    void removeName(const QString& name);
    void cmdTest_Click();
    void refuse(const QString& text, QWidget* focusTo);

    RecipientsDialogInputs m_inputs;
    RecipientBook m_book; // as last read from BookPath

    QLabel* lblProblem; // why the book could not be read; hidden when it could
    QTreeWidget* lsvRecipients;
    QPushButton* cmdAddRecipient;
    QPushButton* cmdEditRecipient;
    QPushButton* cmdRemoveRecipient;
    QTreeWidget* lsvGroups;
    QPushButton* cmdAddGroup;
    QPushButton* cmdEditGroup;
    QPushButton* cmdRemoveGroup;
    QLineEdit* txtTestMessage;
    QPushButton* cmdTest;
    QPushButton* cmdClose;
};
