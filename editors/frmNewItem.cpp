#include "editors/frmNewItem.h"

#include "editors/RecipientPicker.h"
#include "editors/RecurrenceCaption.h"
#include "platform/host/Twips.h"
#include "schedule/DayFiles.h"
#include "schedule/DayList.h"
#include "schedule/MessageAlphabet.h"
#include "schedule/RowList.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

frmNewItem::frmNewItem(QWidget* owner, ItemEditorInputs inputs)
    : ItemEditor(owner, std::move(inputs), true) {
    setObjectName(QStringLiteral("frmNewItem"));
    setWindowTitle(tr("New Item"));

    m_Frame1 = new QGroupBox(tr("Schedule Type"), this);
    m_Frame1->setObjectName(QStringLiteral("Frame1"));
    m_optDaily = new QRadioButton(tr("On Today Only"), m_Frame1);
    m_optDaily->setObjectName(QStringLiteral("optDaily"));
    m_optWeekly = new QRadioButton(tr("On Every Monday"), m_Frame1);
    m_optWeekly->setObjectName(QStringLiteral("optWeekly"));
    m_optMonthly = new QRadioButton(tr("On Day 1 of Every Month"), m_Frame1);
    m_optMonthly->setObjectName(QStringLiteral("optMonthly"));
    m_optYearly = new QRadioButton(tr("On This Day Every Year"), m_Frame1);
    m_optYearly->setObjectName(QStringLiteral("optYearly"));
    m_optDaily->setChecked(true);
    // A new item pages the default recipient until the user picks others.
    addRecipientPicker({});

    if (m_lsvTo) {
        setTabOrder(m_txtTime, m_lsvTo);
        setTabOrder(m_lsvTo, m_txtMessage);
    } else {
        setTabOrder(m_txtTime, m_txtMessage);
    }
    setTabOrder(m_txtMessage, m_optDaily);
    setTabOrder(m_optDaily, m_optWeekly);
    setTabOrder(m_optWeekly, m_optMonthly);
    setTabOrder(m_optMonthly, m_optYearly);
    setTabOrder(m_optYearly, m_cmdOK);
    setTabOrder(m_cmdOK, m_cmdCancel);

    // Enter in an option moves on as Tab does; both enter the group of
    // options at its selected option and leave it for OK.
    for (QRadioButton* option : {m_optDaily, m_optWeekly, m_optMonthly, m_optYearly})
        enterMovesOn(option);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmNewItem::cmdOK_Click);

    Form_Load();

    // The "To" choice, where there is one, stands between the time and the
    // message, and moves what lies below it down.
    const int below = placeRecipientPicker(600);
    placeTimeAndMessage(240, 600 + below);
    m_Frame1->setGeometry(Twips::rect(960, 1080 + below, 3495, 1815));
    int top = 360;
    for (QRadioButton* option : {m_optDaily, m_optWeekly, m_optMonthly, m_optYearly}) {
        // An option is never narrower than its caption needs in the
        // desktop's font, and the frame grows to hold it.
        QRect r = Twips::rect(120, top, 3255, 255);
        r.setWidth(std::max(r.width(), option->sizeHint().width()));
        option->setGeometry(r);
        top += 360;
    }
    const int frameRight = m_Frame1->childrenRect().right() + 1 + Twips::toPixels(120);
    if (frameRight > m_Frame1->width())
        m_Frame1->resize(frameRight, m_Frame1->height());
    placeButtons(3120 + below);
    fixClientSize(4590, 3585 + below);

    m_txtTime->setFocus();
}

void frmNewItem::Form_Load() {
    m_optDaily->setText(RecurrenceCaption::forKind(ScheduleKind::Once, m_inputs));
    m_optWeekly->setText(RecurrenceCaption::forKind(ScheduleKind::Weekly, m_inputs));
    m_optMonthly->setText(RecurrenceCaption::forKind(ScheduleKind::Monthly, m_inputs));
    m_optYearly->setText(RecurrenceCaption::forKind(ScheduleKind::Yearly, m_inputs));
}

void frmNewItem::messageLeft() {
    const QString text = m_txtMessage->text();
    const QString trimmed = MessageAlphabet::withoutOuterBlanks(text);
    if (trimmed.size() != text.size())
        m_txtMessage->setText(trimmed);
}

ScheduleKind frmNewItem::selectedKind() const {
    if (m_optDaily->isChecked())
        return ScheduleKind::Once;
    if (m_optWeekly->isChecked())
        return ScheduleKind::Weekly;
    if (m_optMonthly->isChecked())
        return ScheduleKind::Monthly;
    return ScheduleKind::Yearly;
}

void frmNewItem::cmdOK_Click() {
    if (!okChecksPass())
        return;
    const QString time = m_txtTime->text();
    const QString message = m_txtMessage->text();
    const ScheduleKind kind = selectedKind();
    const QString recipients = chosenRecipients();
    // The row appears only once the record is in the day file.
    if (!stored(
            m_inputs.Store.AppendItem(m_inputs.FileNames.forKind(kind), time, message, recipients)))
        return;
    m_inputs.DayList.add(static_cast<short>(kind), time, message, recipients);
    DayList::SortItemsByTime(m_inputs.DayList);
    accept();
}
