#include "editors/frmRecipient.h"

#include "ProgramIdentity.h"
#include "platform/MessageBoxes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// What a recipient's address is on each channel, for its label.
QString addressCaption(DeliveryChannel channel) {
    switch (channel) {
    case DeliveryChannel::Tone:
        return QObject::tr("Paging &sequence");
    case DeliveryChannel::Tap:
        return QObject::tr("Terminal number/&pager ID");
    case DeliveryChannel::Sms:
        return QObject::tr("&Phone number");
    case DeliveryChannel::Wctp:
        return QObject::tr("Recipient &ID");
    case DeliveryChannel::Snpp:
        return QObject::tr("&Pager ID");
    default:
        return QObject::tr("&Address");
    }
}

} // namespace

frmRecipient::frmRecipient(QWidget* owner, RecipientsDialogInputs inputs,
                           std::optional<Recipient> editing)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      m_inputs(inputs), m_editing(editing.has_value()) {
    setObjectName(QStringLiteral("frmRecipient"));
    setWindowTitle(m_editing ? tr("Edit Recipient") : tr("New Recipient"));
    setModal(true);

    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMaxLength(RecipientBook::LongestName);
    txtName->setToolTip(tr("Letters, digits, blanks and \"-\"; kept in capitals"));
    cbxChannel = new QComboBox(this);
    cbxChannel->setObjectName(QStringLiteral("cbxChannel"));
    for (const ChannelDescription& channel : DeliveryChannels::all())
        cbxChannel->addItem(channel.title, channel.name);
    lblAddress = new QLabel(this);
    lblAddress->setObjectName(QStringLiteral("lblAddress"));
    txtAddress = new QLineEdit(this);
    txtAddress->setObjectName(QStringLiteral("txtAddress"));
    lblAddress->setBuddy(txtAddress);
    lblPort = new QLabel(tr("&COM port"), this);
    lblPort->setObjectName(QStringLiteral("lblPort"));
    txtPort = new QLineEdit(this);
    txtPort->setObjectName(QStringLiteral("txtPort"));
    txtPort->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-9]?")), txtPort));
    txtPort->setToolTip(tr("Its own modem's port; blank for the Setting dialog's"));
    lblPort->setBuddy(txtPort);

    cmdOK = new QPushButton(tr("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(tr("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* form = new QFormLayout;
    form->addRow(tr("&Name"), txtName);
    form->addRow(tr("C&hannel"), cbxChannel);
    form->addRow(lblAddress, txtAddress);
    form->addRow(lblPort, txtPort);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    txtAddress->setMinimumWidth(260);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cbxChannel, &QComboBox::currentIndexChanged, this, &frmRecipient::channelChanged);
    connect(cmdOK, &QPushButton::clicked, this, &frmRecipient::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    if (editing) {
        txtName->setText(editing->name);
        // Items and groups name the recipient: its name stays.
        txtName->setReadOnly(true);
        cbxChannel->setCurrentIndex(cbxChannel->findData(DeliveryChannels::name(editing->channel)));
        txtAddress->setText(editing->address);
        if (editing->port > 0)
            txtPort->setText(QString::number(editing->port));
        cbxChannel->setFocus();
    }
    channelChanged();
}

Recipient frmRecipient::value() const {
    Recipient one;
    one.name = Recipients::normalName(txtName->text());
    one.channel = DeliveryChannels::fromName(cbxChannel->currentData().toString())
                      .value_or(DeliveryChannel::Tone);
    one.address = txtAddress->text().trimmed();
    one.port = one.channel == DeliveryChannel::Tone ? txtPort->text().toInt() : 0;
    return one;
}

void frmRecipient::channelChanged() {
    const DeliveryChannel channel = value().channel;
    lblAddress->setText(addressCaption(channel));
    const bool tone = channel == DeliveryChannel::Tone;
    lblPort->setEnabled(tone);
    txtPort->setEnabled(tone);
}

void frmRecipient::cmdOK_Click() {
    const Recipient one = value();
    const QString refused =
        RecipientBook::edit(m_inputs.BookPath, [&](RecipientBook& book) -> QString {
            if (!m_editing && book.contains(one.name))
                return tr("a recipient or group called %1 exists already").arg(one.name);
            return book.setRecipient(one, m_inputs.Storage);
        });
    if (!refused.isEmpty()) {
        m_inputs.Boxes.show(tr("The recipient could not be saved: %1.").arg(refused),
                            MessageBoxes::Icon::Exclamation, MessageBoxes::Buttons::Ok,
                            ProgramIdentity::Title);
        activateWindow();
        return;
    }
    accept();
}
