#include "editors/frmItem.h"

#include "editors/RecipientPicker.h"
#include "editors/RecurrenceCaption.h"
#include "platform/gdi/StdFont.h"
#include "platform/host/Twips.h"
#include "schedule/DayFiles.h"
#include "schedule/DayList.h"
#include "schedule/RowList.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmItem::frmItem(QWidget* owner, ItemEditorInputs inputs)
    : ItemEditor(owner, std::move(inputs), false) {
    setObjectName(QStringLiteral("frmItem"));
    setWindowTitle(tr("Edit Item"));

    m_lblOnDate = new QLabel(tr("On Today Only"), this);
    m_lblOnDate->setObjectName(QStringLiteral("lblOnDate"));
    StdFont bold;
    bold.setBold(true);
    m_lblOnDate->setFont(bold.toQFont());

    connect(m_cmdOK, &QPushButton::clicked, this, &frmItem::cmdOK_Click);

    Form_Load();

    if (m_lsvTo) {
        setTabOrder(m_txtTime, m_lsvTo);
        setTabOrder(m_lsvTo, m_txtMessage);
    } else {
        setTabOrder(m_txtTime, m_txtMessage);
    }
    setTabOrder(m_txtMessage, m_cmdOK);
    setTabOrder(m_cmdOK, m_cmdCancel);

    // The "To" choice, where there is one, stands between the time and the
    // message, and moves what lies below it down.
    const int below = placeRecipientPicker(960);
    placeTimeAndMessage(600, 960 + below);
    m_lblOnDate->move(Twips::toPixels(120), Twips::toPixels(120));
    m_lblOnDate->adjustSize();
    placeButtons(1440 + below);
    fixClientSize(4560, 1920 + below);

    m_txtTime->setFocus();
}

void frmItem::Form_Load() {
    const RowList& list = m_inputs.DayList;
    m_row = list.selected();
    if (m_row > 0) {
        ItemKind = list.icon(m_row);
        OldTime = list.text(m_row);
        OldMessage = list.subItem(m_row);
        OldRecipients = list.row(m_row).recipients;
    }
    m_txtTime->setText(OldTime);
    m_txtMessage->setText(OldMessage);
    // The item keeps whom it pages unless the user changes it.
    addRecipientPicker(Recipients::namesOf(OldRecipients));
    m_lblOnDate->setText(
        RecurrenceCaption::forKind(RecurrenceCaption::kindOfIcon(ItemKind), m_inputs));
}

void frmItem::cmdOK_Click() {
    if (!okChecksPass())
        return;
    const QString time = m_txtTime->text();
    const QString message = m_txtMessage->text();
    // The row's own recipients keep the same texts of another item in the
    // file (one paging someone else) as they are. A recipients text that
    // only writes the names differently counts as unchanged, so the record
    // keeps its bytes.
    QString recipients = chosenRecipients();
    if (recipients == Recipients::fieldOf(Recipients::namesOf(OldRecipients)))
        recipients = OldRecipients;
    const QString fileName = m_inputs.FileNames.forKind(RecurrenceCaption::kindOfIcon(ItemKind));
    if (!stored(m_inputs.Store.ReplaceItem(fileName, OldTime, OldMessage, time, message,
                                           OldRecipients, recipients)))
        return;
    if (m_row > 0 && m_row <= m_inputs.DayList.count()) {
        m_inputs.DayList.setText(m_row, time);
        m_inputs.DayList.setSubItem(m_row, message);
        if (m_inputs.DayList.row(m_row).recipients != recipients) {
            RowList::Row changed = m_inputs.DayList.row(m_row);
            changed.recipients = recipients;
            m_inputs.DayList.setRow(m_row, changed);
        }
    }
    DayList::SortItemsByTime(m_inputs.DayList);
    accept();
}
