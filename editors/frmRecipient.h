#pragma once

#include "editors/RecipientsDialogInputs.h"
#include "settings/Recipients.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Adds a recipient, or changes the channel and address of one: a name, the
// channel that reaches them (from the table of channels), their address on
// it and, for tone dialing, a COM port of their own. OK writes it into the
// recipient book; a refusal (a bad name, an address the channel cannot use,
// a name already taken) is shown with its reason and nothing is written.
// A recipient keeps its name: items and groups name it by that.
class frmRecipient : public QDialog {
    Q_OBJECT

public:
    // `editing`: the recipient to change; nothing to add one.
    frmRecipient(QWidget* owner, RecipientsDialogInputs inputs,
                 std::optional<Recipient> editing = std::nullopt);

    // The recipient as the dialog's boxes hold it.
    Recipient value() const;

private:
    void channelChanged();
    void cmdOK_Click();

    RecipientsDialogInputs m_inputs;
    bool m_editing;

    QLineEdit* txtName;
    QComboBox* cbxChannel;
    QLabel* lblAddress; // names what the address is on the chosen channel
    QLineEdit* txtAddress;
    QLabel* lblPort;
    QLineEdit* txtPort; // tone only: one digit, blank for the Setting dialog's port
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};
