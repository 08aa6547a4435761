#pragma once

#include "editors/RecipientsDialogInputs.h"
#include "settings/Recipients.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// Adds a group, or changes the members of one: a name and the recipients
// and groups it pages, in order. OK writes it into the recipient book; a
// refusal (a bad name, no members, a group that would contain itself) is
// shown with its reason and nothing is written. A group keeps its name.
class frmGroup : public QDialog {
    Q_OBJECT

public:
    // `book`: the names a member is chosen from; `editing`: the group to
    // change, nothing to add one.
    frmGroup(QWidget* owner, RecipientsDialogInputs inputs, const RecipientBook& book,
             std::optional<RecipientGroup> editing = std::nullopt);

    RecipientGroup value() const;

private:
    void cmdAddMember_Click();
    void cmdRemoveMember_Click();
    void moveMember(int by);
    void enableButtons();
    void cmdOK_Click();

    RecipientsDialogInputs m_inputs;
    bool m_editing;

    QLineEdit* txtName;
    QListWidget* lsvMembers; // in the order they are paged
    QComboBox* cbxMember;    // the recipients and groups of the book
    QPushButton* cmdAddMember;
    QPushButton* cmdRemoveMember;
    QPushButton* cmdUp;
    QPushButton* cmdDown;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};
