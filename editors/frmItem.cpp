#include "editors/frmItem.h"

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

    setTabOrder(m_txtTime, m_txtMessage);
    setTabOrder(m_txtMessage, m_cmdOK);
    setTabOrder(m_cmdOK, m_cmdCancel);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmItem::cmdOK_Click);

    Form_Load();

    placeTimeAndMessage(600, 960);
    m_lblOnDate->move(Twips::toPixels(120), Twips::toPixels(120));
    m_lblOnDate->adjustSize();
    placeButtons(1440);
    fixClientSize(4560, 1920);

    m_txtTime->setFocus();
}

void frmItem::Form_Load() {
    const RowList& list = m_inputs.DayList;
    m_row = list.selected();
    if (m_row > 0) {
        ItemKind = list.icon(m_row);
        OldTime = list.text(m_row);
        OldMessage = list.subItem(m_row);
    }
    m_txtTime->setText(OldTime);
    m_txtMessage->setText(OldMessage);
    m_lblOnDate->setText(
        RecurrenceCaption::forKind(RecurrenceCaption::kindOfIcon(ItemKind), m_inputs));
}

void frmItem::cmdOK_Click() {
    if (!okChecksPass())
        return;
    const QString time = m_txtTime->text();
    const QString message = m_txtMessage->text();
    const QString fileName = m_inputs.FileNames.forKind(RecurrenceCaption::kindOfIcon(ItemKind));
    if (!stored(m_inputs.Store.ReplaceItem(fileName, OldTime, OldMessage, time, message)))
        return;
    if (m_row > 0 && m_row <= m_inputs.DayList.count()) {
        m_inputs.DayList.setText(m_row, time);
        m_inputs.DayList.setSubItem(m_row, message);
    }
    DayList::SortItemsByTime(m_inputs.DayList);
    accept();
}
