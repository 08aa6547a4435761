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

#include <QCheckBox>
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
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const int Speeds[] = {300, 1200, 2400};

// What a WCTP server's address looks like, shown in its empty box.
const QString WctpUrlExample = QStringLiteral("https://wctp.example.com/wctp");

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
    optWctp = new QRadioButton(tr("&Carrier's server over HTTPS (WCTP)"));
    optWctp->setObjectName(QStringLiteral("optWctp"));
    optSnpp = new QRadioButton(tr("Carrier's server o&ver SNPP"));
    optSnpp->setObjectName(QStringLiteral("optSnpp"));
    auto* channels = new QVBoxLayout(fraChannel);
    for (QRadioButton* option : {optTone, optTap, optSms, optWctp, optSnpp}) {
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

    fraWctp = new QGroupBox(tr("Carrier's server over HTTPS (WCTP)"), this);
    fraWctp->setObjectName(QStringLiteral("fraWctp"));
    txtWctpUrl = lineEdit(fraWctp, "txtWctpUrl");
    txtWctpUrl->setToolTip(tr("The address of your carrier's WCTP server"));
    txtWctpSender = lineEdit(fraWctp, "txtWctpSender");
    txtWctpSender->setMaxLength(128);
    txtWctpSender->setToolTip(tr("Who the pages are from, as your carrier gave it"));
    txtWctpRecipient = lineEdit(fraWctp, "txtWctpRecipient");
    txtWctpRecipient->setMaxLength(128);
    txtWctpRecipient->setToolTip(tr("The pager or phone the pages go to"));
    txtWctpSecurityCode = lineEdit(fraWctp, "txtWctpSecurityCode");
    txtWctpSecurityCode->setEchoMode(QLineEdit::Password);
    txtWctpSecurityCode->setMaxLength(64);
    txtWctpSecurityCode->setToolTip(tr("Only when your carrier gave the sender ID one"));
    txtWctpCaFile = lineEdit(fraWctp, "txtWctpCaFile");
    txtWctpCaFile->setToolTip(tr("A file of certificates (PEM) trusted beside the system's, for "
                                 "a carrier with a certificate authority of its own"));
    chkWctpAllowPlainHttp = new QCheckBox(
        tr("Allow p&lain http:// (sends the message and the security code unencrypted)"), fraWctp);
    chkWctpAllowPlainHttp->setObjectName(QStringLiteral("chkWctpAllowPlainHttp"));
    auto* wctp = new QFormLayout(fraWctp);
    wctp->addRow(tr("Server &URL"), txtWctpUrl);
    wctp->addRow(tr("Sende&r ID"), txtWctpSender);
    wctp->addRow(tr("Recipi&ent ID"), txtWctpRecipient);
    wctp->addRow(tr("Securit&y code"), txtWctpSecurityCode);
    wctp->addRow(tr("Extra CA &file"), txtWctpCaFile);
    wctp->addRow(chkWctpAllowPlainHttp);

    fraSnpp = new QGroupBox(tr("Carrier's server over SNPP"), this);
    fraSnpp->setObjectName(QStringLiteral("fraSnpp"));
    txtSnppHost = lineEdit(fraSnpp, "txtSnppHost");
    txtSnppHost->setToolTip(tr("The host name or address of your carrier's SNPP server"));
    spnSnppPort = new QSpinBox(fraSnpp);
    spnSnppPort->setObjectName(QStringLiteral("spnSnppPort"));
    spnSnppPort->setRange(1, 65535);
    txtSnppPagerId = lineEdit(fraSnpp, "txtSnppPagerId");
    txtSnppPagerId->setMaxLength(64);
    auto* snpp = new QFormLayout(fraSnpp);
    snpp->addRow(tr("Server n&ame"), txtSnppHost);
    snpp->addRow(tr("Port num&ber"), spnSnppPort);
    snpp->addRow(tr("Pager I&D"), txtSnppPagerId);

    spnTimeout = new QSpinBox(this);
    spnTimeout->setObjectName(QStringLiteral("spnTimeout"));
    spnTimeout->setRange(1, 300);
    spnTimeout->setSuffix(tr(" seconds"));
    spnTimeout->setToolTip(tr("How long WCTP and SNPP wait for the carrier's server at each step"));
    auto* servers = new QFormLayout;
    servers->addRow(tr("Server time-&out"), spnTimeout);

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

    // The channels through the modem on the left, those over the internet on the right.
    auto* modem = new QVBoxLayout;
    modem->addWidget(fraChannel);
    modem->addWidget(fraTap);
    modem->addWidget(fraSms);
    modem->addStretch();
    auto* internet = new QVBoxLayout;
    internet->addWidget(fraWctp);
    internet->addWidget(fraSnpp);
    internet->addLayout(servers);
    internet->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(modem);
    columns->addLayout(internet);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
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
    txtWctpUrl->setText(delivery.wctpUrl);
    txtWctpSender->setText(delivery.wctpSender);
    txtWctpRecipient->setText(delivery.wctpRecipient);
    txtWctpSecurityCode->setText(delivery.wctpSecurityCode);
    txtWctpCaFile->setText(delivery.wctpCaFile);
    chkWctpAllowPlainHttp->setChecked(delivery.wctpAllowPlainHttp);
    txtSnppHost->setText(delivery.snppHost);
    spnSnppPort->setValue(delivery.snppPort);
    txtSnppPagerId->setText(delivery.snppPagerId);
    spnTimeout->setValue(delivery.wctpTimeout);
    lblPort->setText(settings.ComPort.isEmpty()
                         ? tr("Tone dialing, TAP and SMS page through the modem on the COM port "
                              "of the Setting dialog, which is not set yet; WCTP and SNPP need "
                              "no modem.")
                         : tr("Tone dialing, TAP and SMS page through the modem on COM port %1, "
                              "set in the Setting dialog; WCTP and SNPP need no modem.")
                               .arg(settings.ComPort));
    switch (delivery.channel) {
    case DeliveryChannel::Tone:
        optTone->setChecked(true);
        break;
    case DeliveryChannel::Tap:
        optTap->setChecked(true);
        break;
    case DeliveryChannel::Sms:
        optSms->setChecked(true);
        break;
    case DeliveryChannel::Wctp:
        optWctp->setChecked(true);
        break;
    case DeliveryChannel::Snpp:
        optSnpp->setChecked(true);
        break;
    }
    channelChanged();
}

DeliverySettings frmDelivery::values() const {
    DeliverySettings delivery;
    delivery.channel = optTap->isChecked()    ? DeliveryChannel::Tap
                       : optSms->isChecked()  ? DeliveryChannel::Sms
                       : optWctp->isChecked() ? DeliveryChannel::Wctp
                       : optSnpp->isChecked() ? DeliveryChannel::Snpp
                                              : DeliveryChannel::Tone;
    delivery.tapNumber = txtTapNumber->text().trimmed();
    delivery.tapPagerId = txtTapPagerId->text().trimmed();
    delivery.tapPassword = txtTapPassword->text();
    delivery.tapSpeed = cbxTapSpeed->currentData().toInt();
    delivery.smsNumber = txtSmsNumber->text().trimmed();
    delivery.smsPin = txtSmsPin->text();
    delivery.wctpUrl = txtWctpUrl->text().trimmed();
    delivery.wctpSender = txtWctpSender->text().trimmed();
    delivery.wctpRecipient = txtWctpRecipient->text().trimmed();
    delivery.wctpSecurityCode = txtWctpSecurityCode->text();
    delivery.wctpCaFile = txtWctpCaFile->text().trimmed();
    delivery.wctpAllowPlainHttp = chkWctpAllowPlainHttp->isChecked();
    delivery.wctpTimeout = spnTimeout->value();
    delivery.snppHost = txtSnppHost->text().trimmed();
    delivery.snppPort = spnSnppPort->value();
    delivery.snppPagerId = txtSnppPagerId->text().trimmed();
    return delivery;
}

// Only the chosen channel's settings can be edited; the others keep theirs.
void frmDelivery::channelChanged() {
    fraTap->setEnabled(optTap->isChecked());
    fraSms->setEnabled(optSms->isChecked());
    fraWctp->setEnabled(optWctp->isChecked());
    fraSnpp->setEnabled(optSnpp->isChecked());
    spnTimeout->setEnabled(optWctp->isChecked() || optSnpp->isChecked());
    // Every label greys with its field, also one outside the frames.
    for (QLabel* label : findChildren<QLabel*>())
        if (label->buddy())
            label->setEnabled(label->buddy()->isEnabled());
    // The example address shows only where one can be typed: greyed, it
    // would look like an address that is set.
    txtWctpUrl->setPlaceholderText(txtWctpUrl->isEnabled() ? WctpUrlExample : QString());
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
        {"wctp.url", txtWctpUrl, tr("Server URL"), channel == DeliveryChannel::Wctp},
        {"wctp.sender", txtWctpSender, tr("Sender ID"), channel == DeliveryChannel::Wctp},
        {"wctp.recipient", txtWctpRecipient, tr("Recipient ID"), channel == DeliveryChannel::Wctp},
        {"wctp.security-code", txtWctpSecurityCode, tr("Security code"), false},
        {"wctp.ca-file", txtWctpCaFile, tr("Extra CA file"), false},
        {"snpp.host", txtSnppHost, tr("Server name"), channel == DeliveryChannel::Snpp},
        {"snpp.pager-id", txtSnppPagerId, tr("Pager ID"), channel == DeliveryChannel::Snpp},
    };
    for (const auto& field : fields) {
        const SettingKey* key = SettingKeys::find(QString::fromLatin1(field.key));
        // A secret is taken as typed, blanks and all.
        const QString value = key->isSecret() ? field.box->text() : field.box->text().trimmed();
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
        // The address is judged by the dialog's own plain-http box, not the stored one.
        const QString problem =
            field.box == txtWctpUrl
                ? SettingKeys::wctpUrlProblem(value, chkWctpAllowPlainHttp->isChecked())
                : key->check(value, m_inputs.Storage);
        if (!problem.isEmpty()) {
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
    switch (values().channel) {
    case DeliveryChannel::Tone:
        break;
    case DeliveryChannel::Tap:
        m_inputs.HelpFile.ShowContext(Help::TapContext);
        return;
    case DeliveryChannel::Sms:
        m_inputs.HelpFile.ShowContext(Help::SmsContext);
        return;
    case DeliveryChannel::Wctp:
        m_inputs.HelpFile.ShowContext(Help::WctpContext);
        return;
    case DeliveryChannel::Snpp:
        m_inputs.HelpFile.ShowContext(Help::SnppContext);
        return;
    }
    m_inputs.HelpFile.ShowContext(Help::DeliveryContext);
}
