#pragma once

#include "editors/DeliveryDialogInputs.h"
#include "settings/DeliverySettings.h"

#include <QDialog>
#include <QHash>
#include <QList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The Delivery dialog: how pages go (tone dialing, a paging terminal over
// TAP, a text message through a mobile modem, the carrier's server over WCTP
// or SNPP, or e-mail to the carrier's gateway) and the settings of the channels beside tone
// dialing. OK checks the values as the command line's --set does and stores them; Cancel reads the
// stored ones back into the shared settings; Test pages the test message through the channel and
// values as they stand in the dialog, without storing them. Help opens the topic of the chosen
// channel. The modem's port is the Setting dialog's.
class frmDelivery : public QDialog {
    Q_OBJECT

public:
    frmDelivery(QWidget* owner, DeliveryDialogInputs inputs);

    // The values as they stand in the dialog.
    DeliverySettings values() const;

private:
    void createControls();
    void Form_Load();
    void channelChanged();

    void cmdOK_Click();
    void cmdCancel_Click();
    // Cancel, Esc and the close box: the stored values back into the shared settings.
    void reject() override;
    void cmdTest_Click();
    void cmdHelp_Click();

    // The checks of OK and Test: each value as its setting key checks it, and
    // what the chosen channel cannot do without. The first that fails shows
    // its box and puts the focus on its box.
    bool validate();
    void refuse(const QString& text, QWidget* focusTo);
    // A text box of a channel's setting, kept by the setting's key.
    // The text of the label a box is named by, without its mnemonic.
    QString findLabelFor(const QWidget* box) const;
    QLineEdit* settingBox(QWidget* parent, const char* name, const QString& key);
    // The channel's option and its frame (none for tone dialing).
    void addChannel(DeliveryChannel channel, QRadioButton* option, QGroupBox* frame);

    DeliveryDialogInputs m_inputs;
    struct ChannelControls {
        DeliveryChannel channel;
        QRadioButton* option;
        QGroupBox* frame; // nullptr: the channel has no settings of its own here
    };
    QList<ChannelControls> m_channels;         // in the order the options stand
    QHash<QString, QLineEdit*> m_settingBoxes; // by setting key

    QGroupBox* fraChannel;
    QRadioButton* optTone;
    QRadioButton* optTap;
    QRadioButton* optSms;
    QRadioButton* optWctp;
    QRadioButton* optSnpp;
    QRadioButton* optMail;
    QGroupBox* fraTap;
    QLineEdit* txtTapNumber;
    QLineEdit* txtTapPagerId;
    QLineEdit* txtTapPassword;
    QComboBox* cbxTapSpeed;
    QGroupBox* fraSms;
    QLineEdit* txtSmsNumber;
    QLineEdit* txtSmsPin;
    QGroupBox* fraWctp;
    QLineEdit* txtWctpUrl;
    QLineEdit* txtWctpSender;
    QLineEdit* txtWctpRecipient;
    QLineEdit* txtWctpSecurityCode;
    QLineEdit* txtWctpCaFile;
    QCheckBox* chkWctpAllowPlainHttp; // its text says what plain http gives away
    QGroupBox* fraSnpp;
    QLineEdit* txtSnppHost;
    QSpinBox* spnSnppPort;
    QLineEdit* txtSnppPagerId;
    QSpinBox* spnTimeout; // the carrier's servers' time-out, WCTP's and SNPP's
    QGroupBox* fraMail;
    QLineEdit* txtMailAddress;
    QLineEdit* txtMailSendmail;
    QLineEdit* txtMailFrom;
    QLineEdit* txtMailSubject;
    QSpinBox* spnMailTimeout;
    QLabel* lblPort; // the modem's port, set in the Setting dialog
    QLineEdit* txtMessage;
    QPushButton* cmdTest;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdHelp;
};
