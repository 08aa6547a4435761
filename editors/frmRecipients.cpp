#include "editors/frmRecipients.h"

#include "ProgramIdentity.h"
#include "dispatch/PageSender.h"
#include "editors/TestPage.h"
#include "editors/frmGroup.h"
#include "editors/frmRecipient.h"
#include "platform/MessageBoxes.h"
#include "schedule/MessageAlphabet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QPushButton* listButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

QTreeWidget* nameList(QWidget* parent, const char* name, const QStringList& columns) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setColumnCount(int(columns.size()));
    list->setHeaderLabels(columns);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    return list;
}

QString selectedName(const QTreeWidget* list) {
    const QList<QTreeWidgetItem*> chosen = list->selectedItems();
    return chosen.isEmpty() ? QString() : chosen.first()->text(0);
}

} // namespace

frmRecipients::frmRecipients(QWidget* owner, RecipientsDialogInputs inputs)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      m_inputs(inputs) {
    setObjectName(QStringLiteral("frmRecipients"));
    setWindowTitle(tr("Recipients"));
    setModal(true);
    createControls();
    Form_Load();
}

void frmRecipients::createControls() {
    lblProblem = new QLabel(this);
    lblProblem->setObjectName(QStringLiteral("lblProblem"));
    lblProblem->setWordWrap(true);
    lblProblem->hide();

    auto* recipientsLabel = new QLabel(tr("&Recipients"), this);
    lsvRecipients = nameList(this, "lsvRecipients", {tr("Name"), tr("Channel"), tr("Address")});
    recipientsLabel->setBuddy(lsvRecipients);
    cmdAddRecipient = listButton(this, "cmdAddRecipient", tr("&Add..."));
    cmdEditRecipient = listButton(this, "cmdEditRecipient", tr("&Edit..."));
    cmdRemoveRecipient = listButton(this, "cmdRemoveRecipient", tr("Re&move"));

    auto* groupsLabel = new QLabel(tr("&Groups"), this);
    lsvGroups = nameList(this, "lsvGroups", {tr("Name"), tr("Members")});
    groupsLabel->setBuddy(lsvGroups);
    cmdAddGroup = listButton(this, "cmdAddGroup", tr("A&dd..."));
    cmdEditGroup = listButton(this, "cmdEditGroup", tr("Ed&it..."));
    cmdRemoveGroup = listButton(this, "cmdRemoveGroup", tr("Remo&ve"));

    auto* testLabel = new QLabel(tr("Test &message"), this);
    txtTestMessage = new QLineEdit(tr("TEST"), this);
    txtTestMessage->setObjectName(QStringLiteral("txtTestMessage"));
    testLabel->setBuddy(txtTestMessage);
    cmdTest = listButton(this, "cmdTest", tr("&Test"));
    cmdTest->setToolTip(tr("Page the test message to the selected recipient"));
    cmdClose = listButton(this, "cmdClose", tr("Close"));

    auto* lists = new QGridLayout;
    lists->addWidget(recipientsLabel, 0, 0);
    lists->addWidget(lsvRecipients, 1, 0, 4, 1);
    lists->addWidget(cmdAddRecipient, 1, 1);
    lists->addWidget(cmdEditRecipient, 2, 1);
    lists->addWidget(cmdRemoveRecipient, 3, 1);
    lists->addWidget(groupsLabel, 5, 0);
    lists->addWidget(lsvGroups, 6, 0, 4, 1);
    lists->addWidget(cmdAddGroup, 6, 1);
    lists->addWidget(cmdEditGroup, 7, 1);
    lists->addWidget(cmdRemoveGroup, 8, 1);
    lists->setRowStretch(4, 1);
    lists->setRowStretch(9, 1);
    auto* test = new QHBoxLayout;
    test->addWidget(testLabel);
    test->addWidget(txtTestMessage, 1);
    test->addWidget(cmdTest);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblProblem);
    layout->addLayout(lists);
    layout->addLayout(test);
    layout->addLayout(buttons);

    connect(lsvRecipients, &QTreeWidget::itemSelectionChanged, this, &frmRecipients::enableButtons);
    connect(lsvGroups, &QTreeWidget::itemSelectionChanged, this, &frmRecipients::enableButtons);
    connect(lsvRecipients, &QTreeWidget::itemDoubleClicked, this,
            &frmRecipients::cmdEditRecipient_Click);
    connect(lsvGroups, &QTreeWidget::itemDoubleClicked, this, &frmRecipients::cmdEditGroup_Click);
    connect(cmdAddRecipient, &QPushButton::clicked, this, &frmRecipients::cmdAddRecipient_Click);
    connect(cmdEditRecipient, &QPushButton::clicked, this, &frmRecipients::cmdEditRecipient_Click);
    connect(cmdRemoveRecipient, &QPushButton::clicked, this,
            [this] { removeName(selectedRecipient()); });
    connect(cmdAddGroup, &QPushButton::clicked, this, &frmRecipients::cmdAddGroup_Click);
    connect(cmdEditGroup, &QPushButton::clicked, this, &frmRecipients::cmdEditGroup_Click);
    connect(cmdRemoveGroup, &QPushButton::clicked, this, [this] { removeName(selectedGroup()); });
    connect(cmdTest, &QPushButton::clicked, this, &frmRecipients::cmdTest_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);

    resize(620, 460);
    lsvRecipients->header()->resizeSection(0, 150);
    lsvRecipients->header()->resizeSection(1, 170);
    lsvGroups->header()->resizeSection(0, 150);
}

void frmRecipients::Form_Load() {
    const QString recipient = selectedRecipient();
    const QString group = selectedGroup();
    const QString problem = m_book.load(m_inputs.BookPath);
    lblProblem->setText(problem);
    lblProblem->setVisible(!problem.isEmpty());

    lsvRecipients->clear();
    for (const Recipient& one : m_book.recipients()) {
        QString address = one.address;
        if (one.channel == DeliveryChannel::Tone && one.port > 0)
            address += tr(" (COM%1)").arg(one.port);
        auto* row = new QTreeWidgetItem(lsvRecipients,
                                        {one.name, DeliveryChannels::title(one.channel), address});
        row->setToolTip(2, address);
    }
    lsvGroups->clear();
    for (const RecipientGroup& one : m_book.groups()) {
        auto* row =
            new QTreeWidgetItem(lsvGroups, {one.name, one.members.join(QStringLiteral(", "))});
        row->setToolTip(1, row->text(1));
    }
    select(recipient);
    select(group);
    enableButtons();
}

void frmRecipients::select(const QString& name) {
    if (name.isEmpty())
        return;
    for (QTreeWidget* list : {lsvRecipients, lsvGroups}) {
        const QList<QTreeWidgetItem*> found = list->findItems(name, Qt::MatchExactly, 0);
        if (!found.isEmpty())
            list->setCurrentItem(found.first());
    }
}

QString frmRecipients::selectedRecipient() const {
    return selectedName(lsvRecipients);
}

QString frmRecipients::selectedGroup() const {
    return selectedName(lsvGroups);
}

void frmRecipients::enableButtons() {
    const bool recipient = !selectedRecipient().isEmpty();
    const bool group = !selectedGroup().isEmpty();
    cmdEditRecipient->setEnabled(recipient);
    cmdRemoveRecipient->setEnabled(recipient);
    cmdTest->setEnabled(recipient);
    cmdEditGroup->setEnabled(group);
    cmdRemoveGroup->setEnabled(group);
    // A group is made of the book's names.
    cmdAddGroup->setEnabled(!m_book.isEmpty());
}

void frmRecipients::cmdAddRecipient_Click() {
    frmRecipient dialog(this, m_inputs);
    if (dialog.exec() == QDialog::Accepted) {
        Form_Load();
        select(dialog.value().name);
    }
}

void frmRecipients::cmdEditRecipient_Click() {
    const Recipient* one = m_book.recipient(selectedRecipient());
    if (!one)
        return;
    frmRecipient dialog(this, m_inputs, *one);
    if (dialog.exec() == QDialog::Accepted)
        Form_Load();
}

void frmRecipients::cmdAddGroup_Click() {
    frmGroup dialog(this, m_inputs, m_book);
    if (dialog.exec() == QDialog::Accepted) {
        Form_Load();
        select(dialog.value().name);
    }
}

void frmRecipients::cmdEditGroup_Click() {
    const RecipientGroup* one = m_book.group(selectedGroup());
    if (!one)
        return;
    frmGroup dialog(this, m_inputs, m_book, *one);
    if (dialog.exec() == QDialog::Accepted)
        Form_Load();
}

void frmRecipients::removeName(const QString& name) {
    if (name.isEmpty())
        return;
    const auto answer = m_inputs.Boxes.show(
        tr("Remove %1?\nItems and groups that name %1 page nobody until a recipient or group of "
           "that name is set up again.")
            .arg(name),
        MessageBoxes::Icon::Question, MessageBoxes::Buttons::YesNo, ProgramIdentity::Title);
    activateWindow();
    if (answer != MessageBoxes::Answer::Yes)
        return;
    const QString refused = RecipientBook::edit(
        m_inputs.BookPath, [&name](RecipientBook& book) { return book.remove(name); });
    if (!refused.isEmpty())
        refuse(tr("%1 could not be removed: %2.").arg(name, refused), cmdClose);
    Form_Load();
}

void frmRecipients::cmdTest_Click() {
    const Recipient* chosen = m_book.recipient(selectedRecipient());
    if (!chosen)
        return;
    const Recipient recipient = *chosen;
    QString message = txtTestMessage->text();
    if (message.isEmpty()) {
        refuse(tr("Please enter Test Message"), txtTestMessage);
        return;
    }
    // The message as an item to this recipient would hold it: in the
    // message alphabet for tones, the channel's characters for text.
    if (DeliveryChannels::of(recipient.channel).message == ChannelDescription::Message::KeyCodes) {
        int refusedAt = 0;
        const std::optional<QString> keyed = MessageAlphabet::normalise(message, &refusedAt);
        if (!keyed) {
            refuse(tr("The Message cannot be sent: the character \"%1\" cannot be paged by tones.")
                       .arg(message.at(refusedAt)),
                   txtTestMessage);
            return;
        }
        message = *keyed;
    } else if (const QString problem = Recipients::textProblem(message, {recipient.channel});
               !problem.isEmpty()) {
        refuse(tr("The Message cannot be sent: %1.").arg(problem), txtTestMessage);
        return;
    }
    const PageTarget target{recipient, recipient.name, {}, false};
    const PageAttempt attempt = sendTestPageFrom(*this, m_inputs.Sender, message, target);
    // A failed page has been told already (or kept quiet when unattended).
    if (attempt.failed())
        return;
    m_inputs.Boxes.show(tr("Test page to %1 ended.  If the pager or phone does not show the "
                           "Message, look at its record in the Page Log.")
                            .arg(recipient.name),
                        MessageBoxes::Icon::Information, MessageBoxes::Buttons::Ok,
                        ProgramIdentity::Title);
    activateWindow();
}

void frmRecipients::refuse(const QString& text, QWidget* focusTo) {
    m_inputs.Boxes.show(text, MessageBoxes::Icon::Exclamation, MessageBoxes::Buttons::Ok,
                        ProgramIdentity::Title);
    activateWindow();
    focusTo->setFocus();
}
