#include "editors/frmDelivery.h"

#include "ProgramIdentity.h"
#include "dispatch/PageSender.h"
#include "editors/TestPage.h"
#include "platform/Help.h"
#include "platform/MessageBoxes.h"
#include "platform/desktop/KeyHandlers.h"
#include "schedule/MessageAlphabet.h"
#include "settings/DeliveryStore.h"
#include "settings/SettingKeys.h"
#include "settings/SettingStorage.h"
#include "settings/SettingValidators.h"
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
#include <algorithm>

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
    // Arrow keys reach it within the group: every letter of its name is
    // another control's mnemonic already.
    optMail = new QRadioButton(tr("E-mail to a carrier's gateway"));
    optMail->setObjectName(QStringLiteral("optMail"));
    auto* channels = new QVBoxLayout(fraChannel);
    for (QRadioButton* option : {optTone, optTap, optSms, optWctp, optSnpp, optMail})
        channels->addWidget(option);

    fraTap = new QGroupBox(tr("Paging terminal (TAP)"), this);
    fraTap->setObjectName(QStringLiteral("fraTap"));
    txtTapNumber = settingBox(fraTap, "txtTapNumber", QStringLiteral("tap.number"));
    txtTapNumber->setToolTip(tr("The terminal's dial-in number, from your paging carrier"));
    txtTapPagerId = settingBox(fraTap, "txtTapPagerId", QStringLiteral("tap.pager-id"));
    txtTapPagerId->setMaxLength(16);
    txtTapPassword = settingBox(fraTap, "txtTapPassword", QStringLiteral("tap.password"));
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
    txtSmsNumber = settingBox(fraSms, "txtSmsNumber", QStringLiteral("sms.number"));
    txtSmsNumber->setToolTip(tr("With + and the country code for an international number"));
    txtSmsPin = settingBox(fraSms, "txtSmsPin", QStringLiteral("sms.pin"));
    txtSmsPin->setEchoMode(QLineEdit::Password);
    txtSmsPin->setMaxLength(8);
    txtSmsPin->setToolTip(tr("Only when the SIM asks for a PIN"));
    auto* sms = new QFormLayout(fraSms);
    sms->addRow(tr("P&hone number"), txtSmsNumber);
    sms->addRow(tr("SIM P&IN"), txtSmsPin);

    fraWctp = new QGroupBox(tr("Carrier's server over HTTPS (WCTP)"), this);
    fraWctp->setObjectName(QStringLiteral("fraWctp"));
    txtWctpUrl = settingBox(fraWctp, "txtWctpUrl", QStringLiteral("wctp.url"));
    txtWctpUrl->setToolTip(tr("The address of your carrier's WCTP server"));
    txtWctpSender = settingBox(fraWctp, "txtWctpSender", QStringLiteral("wctp.sender"));
    txtWctpSender->setMaxLength(128);
    txtWctpSender->setToolTip(tr("Who the pages are from, as your carrier gave it"));
    txtWctpRecipient = settingBox(fraWctp, "txtWctpRecipient", QStringLiteral("wctp.recipient"));
    txtWctpRecipient->setMaxLength(128);
    txtWctpRecipient->setToolTip(tr("The pager or phone the pages go to"));
    txtWctpSecurityCode =
        settingBox(fraWctp, "txtWctpSecurityCode", QStringLiteral("wctp.security-code"));
    txtWctpSecurityCode->setEchoMode(QLineEdit::Password);
    txtWctpSecurityCode->setMaxLength(64);
    txtWctpSecurityCode->setToolTip(tr("Only when your carrier gave the sender ID one"));
    txtWctpCaFile = settingBox(fraWctp, "txtWctpCaFile", QStringLiteral("wctp.ca-file"));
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
    txtSnppHost = settingBox(fraSnpp, "txtSnppHost", QStringLiteral("snpp.host"));
    txtSnppHost->setToolTip(tr("The host name or address of your carrier's SNPP server"));
    spnSnppPort = new QSpinBox(fraSnpp);
    spnSnppPort->setObjectName(QStringLiteral("spnSnppPort"));
    spnSnppPort->setRange(1, 65535);
    txtSnppPagerId = settingBox(fraSnpp, "txtSnppPagerId", QStringLiteral("snpp.pager-id"));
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

    fraMail = new QGroupBox(tr("E-mail to a carrier's gateway"), this);
    fraMail->setObjectName(QStringLiteral("fraMail"));
    txtMailAddress = settingBox(fraMail, "txtMailAddress", QStringLiteral("mail.address"));
    txtMailAddress->setMaxLength(254);
    txtMailAddress->setToolTip(tr("The pager's or phone's address at the carrier's e-mail "
                                  "gateway, such as 5551234@gateway.example"));
    txtMailSendmail = settingBox(fraMail, "txtMailSendmail", QStringLiteral("mail.sendmail"));
    txtMailSendmail->setMaxLength(255);
    txtMailSendmail->setToolTip(tr("The program that takes mail as sendmail does"));
    txtMailFrom = settingBox(fraMail, "txtMailFrom", QStringLiteral("mail.from"));
    txtMailFrom->setMaxLength(254);
    txtMailFrom->setToolTip(tr("Leave it empty to let the mail system choose"));
    txtMailSubject = settingBox(fraMail, "txtMailSubject", QStringLiteral("mail.subject"));
    txtMailSubject->setMaxLength(SettingValidators::MaxMailSubject);
    txtMailSubject->setToolTip(tr("Leave it empty for mails without a subject"));
    spnMailTimeout = new QSpinBox(fraMail);
    spnMailTimeout->setObjectName(QStringLiteral("spnMailTimeout"));
    spnMailTimeout->setRange(1, 300);
    spnMailTimeout->setSuffix(tr(" seconds"));
    spnMailTimeout->setToolTip(tr("How long the mail program may take to take a page"));
    // Its labels have no mnemonics: the letters of their names are taken.
    auto* mail = new QFormLayout(fraMail);
    mail->addRow(tr("Mail address"), txtMailAddress);
    mail->addRow(tr("Mail program"), txtMailSendmail);
    mail->addRow(tr("From address"), txtMailFrom);
    mail->addRow(tr("Subject"), txtMailSubject);
    mail->addRow(tr("Time-out"), spnMailTimeout);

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

    addChannel(DeliveryChannel::Tone, optTone, nullptr);
    addChannel(DeliveryChannel::Tap, optTap, fraTap);
    addChannel(DeliveryChannel::Sms, optSms, fraSms);
    addChannel(DeliveryChannel::Wctp, optWctp, fraWctp);
    addChannel(DeliveryChannel::Snpp, optSnpp, fraSnpp);
    addChannel(DeliveryChannel::Mail, optMail, fraMail);

    // The channels through the modem on the left, those over the internet on
    // the right, the carrier's servers' time-out under their frames.
    auto* modem = new QVBoxLayout;
    modem->addWidget(fraChannel);
    auto* internet = new QVBoxLayout;
    for (const ChannelControls& controls : m_channels)
        if (controls.frame && controls.frame != fraMail)
            (DeliveryChannels::usesModem(controls.channel) ? modem : internet)
                ->addWidget(controls.frame);
    modem->addStretch();
    internet->addLayout(servers);
    internet->addWidget(fraMail);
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
    for (auto box = m_settingBoxes.cbegin(); box != m_settingBoxes.cend(); ++box)
        box.value()->setText(DeliveryChannels::setting(box.key())->valueIn(delivery));
    const int speed = cbxTapSpeed->findData(delivery.tapSpeed);
    cbxTapSpeed->setCurrentIndex(speed >= 0 ? speed : cbxTapSpeed->findData(1200));
    chkWctpAllowPlainHttp->setChecked(delivery.wctpAllowPlainHttp);
    spnSnppPort->setValue(delivery.snppPort);
    spnTimeout->setValue(delivery.wctpTimeout);
    spnMailTimeout->setValue(delivery.mailTimeout);
    lblPort->setText(settings.ComPort.isEmpty()
                         ? tr("Tone dialing, TAP and SMS page through the modem on the COM port "
                              "of the Setting dialog, which is not set yet; WCTP, SNPP and "
                              "e-mail need no modem.")
                         : tr("Tone dialing, TAP and SMS page through the modem on COM port %1, "
                              "set in the Setting dialog; WCTP, SNPP and e-mail need no modem.")
                               .arg(settings.ComPort));
    for (const ChannelControls& controls : m_channels)
        if (controls.channel == delivery.channel)
            controls.option->setChecked(true);
    channelChanged();
}

DeliverySettings frmDelivery::values() const {
    DeliverySettings delivery;
    for (const ChannelControls& controls : m_channels)
        if (controls.option->isChecked())
            delivery.channel = controls.channel;
    for (auto box = m_settingBoxes.cbegin(); box != m_settingBoxes.cend(); ++box) {
        const ChannelSetting* setting = DeliveryChannels::setting(box.key());
        // A secret is taken as typed, blanks and all.
        const QString text = box.value()->text();
        setting->setIn(delivery, setting->secret ? text : text.trimmed());
    }
    delivery.tapSpeed = cbxTapSpeed->currentData().toInt();
    delivery.wctpAllowPlainHttp = chkWctpAllowPlainHttp->isChecked();
    delivery.wctpTimeout = spnTimeout->value();
    delivery.snppPort = spnSnppPort->value();
    delivery.mailTimeout = spnMailTimeout->value();
    return delivery;
}

// Only the chosen channel's settings can be edited; the others keep theirs.
void frmDelivery::channelChanged() {
    for (const ChannelControls& controls : m_channels)
        if (controls.frame)
            controls.frame->setEnabled(controls.option->isChecked());
    const QList<const ChannelSetting*> used = DeliveryChannels::of(values().channel).settingsUsed();
    spnTimeout->setEnabled(std::any_of(used.begin(), used.end(), [](const ChannelSetting* setting) {
        return setting->key == QStringLiteral("wctp.timeout");
    }));
    // Every label greys with its field, also one outside the frames.
    for (QLabel* label : findChildren<QLabel*>())
        if (label->buddy())
            label->setEnabled(label->buddy()->isEnabled());
    // The example address shows only where one can be typed: greyed, it
    // would look like an address that is set.
    txtWctpUrl->setPlaceholderText(txtWctpUrl->isEnabled() ? WctpUrlExample : QString());
}

bool frmDelivery::validate() {
    const DeliveryChannel chosen = values().channel;
    for (const ChannelDescription& channel : DeliveryChannels::all()) {
        for (const ChannelSetting& setting : channel.settings) {
            QLineEdit* box = m_settingBoxes.value(setting.key);
            if (!box)
                continue;
            // The box's name as its label shows it, without the mnemonic.
            const QString label = findLabelFor(box);
            // A secret is taken as typed, blanks and all.
            const QString value = setting.secret ? box->text() : box->text().trimmed();
            if (value.isEmpty()) {
                if (!setting.needed() || channel.channel != chosen)
                    continue;
                m_inputs.Boxes.show(tr("%1 cannot be blank.").arg(label),
                                    MessageBoxes::Icon::Information, MessageBoxes::Buttons::Ok,
                                    ProgramIdentity::Title);
                activateWindow();
                box->setFocus();
                return false;
            }
            // The address is judged by the dialog's own plain-http box, not the stored one.
            const QString problem =
                box == txtWctpUrl
                    ? SettingValidators::wctpUrlProblem(value, chkWctpAllowPlainHttp->isChecked())
                    : SettingKeys::find(setting.key)->check(value, m_inputs.Storage);
            if (!problem.isEmpty()) {
                refuse(label + QStringLiteral(": ") + problem, box);
                return false;
            }
        }
    }
    return true;
}

QString frmDelivery::findLabelFor(const QWidget* box) const {
    for (const QLabel* label : findChildren<QLabel*>())
        if (label->buddy() == box)
            return label->text().remove(u'&');
    return QString();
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
    m_inputs.HelpFile.ShowTopic(DeliveryChannels::of(values().channel).helpTopic);
}

QLineEdit* frmDelivery::settingBox(QWidget* parent, const char* name, const QString& key) {
    QLineEdit* box = lineEdit(parent, name);
    m_settingBoxes.insert(key, box);
    return box;
}

void frmDelivery::addChannel(DeliveryChannel channel, QRadioButton* option, QGroupBox* frame) {
    m_channels.append({channel, option, frame});
    connect(option, &QRadioButton::toggled, this, &frmDelivery::channelChanged);
}
