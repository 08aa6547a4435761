#include "editors/frmGroup.h"

#include "ProgramIdentity.h"
#include "platform/MessageBoxes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* groupButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

frmGroup::frmGroup(QWidget* owner, RecipientsDialogInputs inputs, const RecipientBook& book,
                   std::optional<RecipientGroup> editing)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      m_inputs(inputs), m_editing(editing.has_value()) {
    setObjectName(QStringLiteral("frmGroup"));
    setWindowTitle(m_editing ? tr("Edit Group") : tr("New Group"));
    setModal(true);

    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMaxLength(RecipientBook::LongestName);
    txtName->setToolTip(tr("Letters, digits, blanks and \"-\"; kept in capitals"));
    lsvMembers = new QListWidget(this);
    lsvMembers->setObjectName(QStringLiteral("lsvMembers"));
    lsvMembers->setToolTip(tr("Paged one after the other, in this order"));
    cbxMember = new QComboBox(this);
    cbxMember->setObjectName(QStringLiteral("cbxMember"));
    for (const Recipient& one : book.recipients())
        cbxMember->addItem(one.name);
    for (const RecipientGroup& one : book.groups())
        if (!editing || one.name != editing->name)
            cbxMember->addItem(one.name);
    cmdAddMember = groupButton(this, "cmdAddMember", tr("&Add"));
    cmdRemoveMember = groupButton(this, "cmdRemoveMember", tr("&Remove"));
    cmdUp = groupButton(this, "cmdUp", tr("&Up"));
    cmdDown = groupButton(this, "cmdDown", tr("&Down"));
    cmdOK = groupButton(this, "cmdOK", tr("OK"));
    cmdCancel = groupButton(this, "cmdCancel", tr("Cancel"));

    auto* memberLabel = new QLabel(tr("&Members"), this);
    memberLabel->setBuddy(lsvMembers);
    auto* addLabel = new QLabel(tr("Add &which"), this);
    addLabel->setBuddy(cbxMember);
    auto* form = new QFormLayout;
    form->addRow(tr("&Name"), txtName);
    auto* members = new QGridLayout;
    members->addWidget(memberLabel, 0, 0, 1, 2);
    members->addWidget(lsvMembers, 1, 0, 4, 1);
    members->addWidget(cmdUp, 1, 1);
    members->addWidget(cmdDown, 2, 1);
    members->addWidget(cmdRemoveMember, 3, 1);
    auto* adding = new QHBoxLayout;
    adding->addWidget(addLabel);
    adding->addWidget(cbxMember, 1);
    adding->addWidget(cmdAddMember);
    members->addLayout(adding, 5, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(members);
    layout->addLayout(buttons);
    lsvMembers->setMinimumSize(220, 120);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdAddMember, &QPushButton::clicked, this, &frmGroup::cmdAddMember_Click);
    connect(cmdRemoveMember, &QPushButton::clicked, this, &frmGroup::cmdRemoveMember_Click);
    connect(cmdUp, &QPushButton::clicked, this, [this] { moveMember(-1); });
    connect(cmdDown, &QPushButton::clicked, this, [this] { moveMember(1); });
    connect(cmdOK, &QPushButton::clicked, this, &frmGroup::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lsvMembers, &QListWidget::currentRowChanged, this, &frmGroup::enableButtons);

    if (editing) {
        txtName->setText(editing->name);
        // Items and other groups name the group: its name stays.
        txtName->setReadOnly(true);
        lsvMembers->addItems(editing->members);
        cbxMember->setFocus();
    }
    enableButtons();
}

RecipientGroup frmGroup::value() const {
    RecipientGroup group;
    group.name = Recipients::normalName(txtName->text());
    for (int row = 0; row < lsvMembers->count(); ++row)
        group.members.append(lsvMembers->item(row)->text());
    return group;
}

void frmGroup::cmdAddMember_Click() {
    const QString name = cbxMember->currentText();
    if (name.isEmpty() || !lsvMembers->findItems(name, Qt::MatchExactly).isEmpty())
        return;
    lsvMembers->addItem(name);
    lsvMembers->setCurrentRow(lsvMembers->count() - 1);
}

void frmGroup::cmdRemoveMember_Click() {
    delete lsvMembers->takeItem(lsvMembers->currentRow());
    enableButtons();
}

void frmGroup::moveMember(int by) {
    const int from = lsvMembers->currentRow();
    const int to = from + by;
    if (from < 0 || to < 0 || to >= lsvMembers->count())
        return;
    lsvMembers->insertItem(to, lsvMembers->takeItem(from));
    lsvMembers->setCurrentRow(to);
}

void frmGroup::enableButtons() {
    const int row = lsvMembers->currentRow();
    cmdRemoveMember->setEnabled(row >= 0);
    cmdUp->setEnabled(row > 0);
    cmdDown->setEnabled(row >= 0 && row + 1 < lsvMembers->count());
    cmdAddMember->setEnabled(cbxMember->count() > 0);
}

void frmGroup::cmdOK_Click() {
    const RecipientGroup group = value();
    const QString refused =
        RecipientBook::edit(m_inputs.BookPath, [&](RecipientBook& book) -> QString {
            if (!m_editing && book.contains(group.name))
                return tr("a recipient or group called %1 exists already").arg(group.name);
            return book.setGroup(group);
        });
    if (!refused.isEmpty()) {
        m_inputs.Boxes.show(tr("The group could not be saved: %1.").arg(refused),
                            MessageBoxes::Icon::Exclamation, MessageBoxes::Buttons::Ok,
                            ProgramIdentity::Title);
        activateWindow();
        return;
    }
    accept();
}
