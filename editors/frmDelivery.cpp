#include "editors/frmDelivery.h"

#include "ProgramIdentity.h"
#include "dispatch/PageSender.h"
#include "editors/TestPage.h"
#include "platform/Help.h"
#include "platform/KeyHandlers.h"
#include "platform/MessageBoxes.h"
#include "schedule/MessageAlphabet.h"
#include "settings/DeliveryStore.h"
#include "settings/SettingKeys.h"
#include "settings/SettingStorage.h"
#include "settings/SettingsState.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const int Speeds[] = {300, 1200, 2400};

QLineEdit* lineEdit(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

frmDelivery::frmDelivery(QWidget* owner, DeliveryDialogInputs inputs)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      m_inputs(inputs) {
    setObjectName(QStringLiteral("frmDelivery"));
    setWindowTitle(tr("Delivery"));
    setModal(true);
    createControls();
    Form_Load();
}

void frmDelivery::createControls() {
    fraChannel = new QGroupBox(tr("Pages go by"), this);
    fraChannel->setObjectName(QStringLiteral("fraChannel"));
    optTone = new QRadioButton(tr("&Tone dialing (the Setting dialog's paging sequence)"));
    optTone->setObjectName(QStringLiteral("optTone"));
    optTap = new QRadioButton(tr("&Paging terminal (TAP)"));
    optTap->setObjectName(QStringLiteral("optTap"));
    optSms = new QRadioButton(tr("Te&xt message (SMS)"));
    optSms->setObjectName(QStringLiteral("optSms"));
    auto* channels = new QVBoxLayout(fraChannel);
    for (QRadioButton* option : {optTone, optTap, optSms}) {
        channels->addWidget(option);
        connect(option, &QRadioButton::toggled, this, &frmDelivery::channelChanged);
    }

    fraTap = new QGroupBox(tr("Paging terminal (TAP)"), this);
    fraTap->setObjectName(QStringLiteral("fraTap"));
    txtTapNumber = lineEdit(fraTap, "txtTapNumber");
    txtTapNumber->setToolTip(tr("The terminal's dial-in number, from your paging carrier"));
    txtTapPagerId = lineEdit(fraTap, "txtTapPagerId");
    txtTapPagerId->setMaxLength(16);
    txtTapPassword = lineEdit(fraTap, "txtTapPassword");
    txtTapPassword->setEchoMode(QLineEdit::Password);
    txtTapPassword->setMaxLength(6);
    txtTapPassword->setToolTip(tr("Leave it empty unless your carrier gave you one"));
    cbxTapSpeed = new QComboBox(fraTap);
    cbxTapSpeed->setObjectName(QStringLiteral("cbxTapSpeed"));
    for (const int speed : Speeds)
        cbxTapSpeed->addItem(tr("%1 bit/s").arg(speed), speed);
    auto* tap = new QFormLayout(fraTap);
    tap->addRow(tr("Terminal &number"), txtTapNumber);
    tap->addRow(tr("Pa&ger ID"), txtTapPagerId);
    tap->addRow(tr("Pass&word"), txtTapPassword);
    tap->addRow(tr("&Speed"), cbxTapSpeed);

    fraSms = new QGroupBox(tr("Text message (SMS)"), this);
    fraSms->setObjectName(QStringLiteral("fraSms"));
    txtSmsNumber = lineEdit(fraSms, "txtSmsNumber");
    txtSmsNumber->setToolTip(tr("With + and the country code for an international number"));
    txtSmsPin = lineEdit(fraSms, "txtSmsPin");
    txtSmsPin->setEchoMode(QLineEdit::Password);
    txtSmsPin->setMaxLength(8);
    txtSmsPin->setToolTip(tr("Only when the SIM asks for a PIN"));
    auto* sms = new QFormLayout(fraSms);
    sms->addRow(tr("P&hone number"), txtSmsNumber);
    sms->addRow(tr("SIM P&IN"), txtSmsPin);

    lblPort = new QLabel(this);
    lblPort->setObjectName(QStringLiteral("lblPort"));
    lblPort->setWordWrap(true);

    txtMessage = lineEdit(this, "txtMessage");
    txtMessage->setText(QStringLiteral("123"));
    // The one pager-text filter every message box of the program uses.
    KeyHandlers::install(txtMessage, {}, MessageAlphabet::KeyPress);
    auto* message = new QFormLayout;
    message->addRow(tr("Test &Message"), txtMessage);

    cmdTest = new QPushButton(tr("Test"), this);
    cmdTest->setObjectName(QStringLiteral("cmdTest"));
    cmdTest->setToolTip(tr("Send the test message through the channel chosen here"));
    cmdOK = new QPushButton(tr("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(tr("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdHelp = new QPushButton(tr("Help"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {cmdTest, cmdOK, cmdCancel, cmdHelp}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    connect(cmdTest, &QPushButton::clicked, this, &frmDelivery::cmdTest_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmDelivery::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDelivery::cmdCancel_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmDelivery::cmdHelp_Click);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraChannel);
    layout->addWidget(fraTap);
    layout->addWidget(fraSms);
    layout->addWidget(lblPort);
    layout->addLayout(message);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmDelivery::Form_Load() {
    const SettingsState& settings = m_inputs.Settings;
    const DeliverySettings& delivery = settings.Delivery;
    txtTapNumber->setText(delivery.tapNumber);
    txtTapPagerId->setText(delivery.tapPagerId);
    txtTapPassword->setText(delivery.tapPassword);
    const int speed = cbxTapSpeed->findData(delivery.tapSpeed);
    cbxTapSpeed->setCurrentIndex(speed >= 0 ? speed : cbxTapSpeed->findData(1200));
    txtSmsNumber->setText(delivery.smsNumber);
    txtSmsPin->setText(delivery.smsPin);
    lblPort->setText(settings.ComPort.isEmpty()
                         ? tr("Every channel pages through the modem on the COM port of the "
                              "Setting dialog, which is not set yet.")
                         : tr("Every channel pages through the modem on COM port %1, set in the "
                              "Setting dialog.")
                               .arg(settings.ComPort));
    (delivery.channel == DeliveryChannel::Tap   ? optTap
     : delivery.channel == DeliveryChannel::Sms ? optSms
                                                : optTone)
        ->setChecked(true);
    channelChanged();
}

DeliverySettings frmDelivery::values() const {
    DeliverySettings delivery;
    delivery.channel = optTap->isChecked()   ? DeliveryChannel::Tap
                       : optSms->isChecked() ? DeliveryChannel::Sms
                                             : DeliveryChannel::Tone;
    delivery.tapNumber = txtTapNumber->text().trimmed();
    delivery.tapPagerId = txtTapPagerId->text().trimmed();
    delivery.tapPassword = txtTapPassword->text();
    delivery.tapSpeed = cbxTapSpeed->currentData().toInt();
    delivery.smsNumber = txtSmsNumber->text().trimmed();
    delivery.smsPin = txtSmsPin->text();
    return delivery;
}

// Only the chosen channel's settings can be edited; the others keep theirs.
void frmDelivery::channelChanged() {
    fraTap->setEnabled(optTap->isChecked());
    fraSms->setEnabled(optSms->isChecked());
}

bool frmDelivery::validate() {
    const DeliveryChannel channel = values().channel;
    const struct {
        const char* key;
        QLineEdit* box;
        QString label;
        bool needed; // the chosen channel cannot page without it
    } fields[] = {
        {"tap.number", txtTapNumber, tr("Terminal number"), channel == DeliveryChannel::Tap},
        {"tap.pager-id", txtTapPagerId, tr("Pager ID"), channel == DeliveryChannel::Tap},
        {"tap.password", txtTapPassword, tr("Password"), false},
        {"sms.number", txtSmsNumber, tr("Phone number"), channel == DeliveryChannel::Sms},
        {"sms.pin", txtSmsPin, tr("SIM PIN"), false},
    };
    for (const auto& field : fields) {
        const QString value =
            field.key == QLatin1String("tap.password") || field.key == QLatin1String("sms.pin")
                ? field.box->text()
                : field.box->text().trimmed();
        if (value.isEmpty()) {
            if (!field.needed)
                continue;
            m_inputs.Boxes.show(tr("%1 cannot be blank.").arg(field.label),
                                MessageBoxes::Icon::Information, MessageBoxes::Buttons::Ok,
                                ProgramIdentity::Title);
            activateWindow();
            field.box->setFocus();
            return false;
        }
        const SettingKey* key = SettingKeys::find(QString::fromLatin1(field.key));
        if (const QString problem = key->check(value, m_inputs.Storage); !problem.isEmpty()) {
            refuse(field.label + QStringLiteral(": ") + problem, field.box);
            return false;
        }
    }
    return true;
}

void frmDelivery::refuse(const QString& text, QWidget* focusTo) {
    m_inputs.Boxes.show(text, MessageBoxes::Icon::Exclamation, MessageBoxes::Buttons::Ok,
                        ProgramIdentity::Title);
    activateWindow();
    focusTo->setFocus();
}

void frmDelivery::cmdOK_Click() {
    if (!validate())
        return;
    const DeliverySettings delivery = values();
    m_inputs.Settings.Delivery = delivery;
    if (const QString failure = DeliveryStore::save(m_inputs.Storage, delivery);
        !failure.isEmpty() && m_inputs.Settings.messagesShown())
        m_inputs.Boxes.show(failure, MessageBoxes::Icon::Stop, MessageBoxes::Buttons::Ok,
                            ProgramIdentity::Title);
    accept();
}

void frmDelivery::cmdCancel_Click() {
    reject();
}

void frmDelivery::reject() {
    // Undoes whatever a test page put into the shared settings.
    m_inputs.Settings.Delivery = DeliveryStore::load(m_inputs.Storage);
    QDialog::reject();
}

void frmDelivery::cmdTest_Click() {
    if (!validate())
        return;
    if (txtMessage->text().isEmpty()) {
        m_inputs.Boxes.show(tr("Please enter Test Message"), MessageBoxes::Icon::None,
                            MessageBoxes::Buttons::Ok, ProgramIdentity::Name);
        activateWindow();
        txtMessage->setFocus();
        return;
    }
    // The page goes out with the dialog's values, put into the shared
    // settings without being stored.
    m_inputs.Settings.Delivery = values();
    const PageAttempt attempt = sendTestPageFrom(*this, m_inputs.Sender, txtMessage->text());
    // A failed page has been told already (or kept quiet when unattended).
    if (attempt.failed())
        return;
    m_inputs.Boxes.show(tr("Test ended.  If your pager or phone does not show the Message,\r\n"
                           " click the Help Button for what to check."),
                        MessageBoxes::Icon::Information, MessageBoxes::Buttons::Ok,
                        ProgramIdentity::Title);
    activateWindow();
}

void frmDelivery::cmdHelp_Click() {
    const DeliveryChannel channel = values().channel;
    m_inputs.HelpFile.ShowContext(channel == DeliveryChannel::Tap   ? Help::TapContext
                                  : channel == DeliveryChannel::Sms ? Help::SmsContext
                                                                    : Help::DeliveryContext);
}
