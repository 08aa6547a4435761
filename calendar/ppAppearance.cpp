#include "calendar/ppAppearance.h"

#include "calendar/Calendar.h"
#include "calendar/CalendarPersistence.h"
#include "calendar/ComboBoxAccessible.h"
#include "platform/DateFormat.h"
#include "platform/gdi/StdFont.h"
#include "platform/host/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <algorithm>

namespace {

// Places a control at a position given in twips, relative to its parent. A
// box or list is never made smaller than the style needs to show it whole.
void place(QWidget* widget, int left, int top, int width, int height) {
    QRect r = Twips::rect(left, top, width, height);
    r.setSize(r.size().expandedTo(widget->sizeHint()));
    widget->setGeometry(r);
}

// Widens a frame so that its controls fit inside with the page's margin.
void fitFrame(QGroupBox* frame, int margin) {
    const int needed = frame->childrenRect().right() + 1 + margin;
    if (needed > frame->width())
        frame->resize(needed, frame->height());
}

// A label sized to its text, with its top-left corner at the given place.
void placeLabel(QLabel* label, int left, int top) {
    label->move(Twips::toPixels(left), Twips::toPixels(top));
    label->adjustSize();
}

QGroupBox* frame(QWidget* parent, const char* name, const QString& caption) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QComboBox* dropDownList(QWidget* parent, const char* name) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setEditable(false);
    return list;
}

// Selects the entry at `position` so that the list's change handler runs
// even when that entry was already selected.
void selectPosition(QComboBox* list, int position) {
    {
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(-1);
    }
    list->setCurrentIndex(position);
}

Qt::CheckState checkState(bool value) {
    return value ? Qt::Checked : Qt::Unchecked;
}

// Ticked or greyed counts as true.
bool isSet(const QCheckBox* box) {
    return box->checkState() != Qt::Unchecked;
}

} // namespace

ppAppearance::ppAppearance(const Clock& clock, QWidget* parent)
    : PropertyPage(tr("Appearance"), parent) {
    setObjectName(QStringLiteral("ppAppearance"));
    setFont(StdFont().toQFont());
    setMinimumSize(Twips::toPixels(6375), Twips::toPixels(3405));

    // Created in tab order.
    m_Frames[1] = frame(this, "Frames(1)", tr("Navigation"));
    m_chkMonthRO = checkBox(m_Frames[1], "chkMonthRO", tr("Month Read-Only"));
    m_chkYearRO = checkBox(m_Frames[1], "chkYearRO", tr("Year Read-Only"));
    m_chkShowIterration = checkBox(m_Frames[1], "chkShowIterration", tr("Show Iterration Buttons"));

    m_Frames[0] = frame(this, "Frames(0)", tr("Days of Week"));
    m_Labels[1] = new QLabel(tr("Day Name Format:"), m_Frames[0]);
    m_Labels[1]->setObjectName(QStringLiteral("Labels(1)"));
    m_cbxDayFormat = dropDownList(m_Frames[0], "cbxDayFormat");
    m_Labels[0] = new QLabel(tr("Start Of Week:"), m_Frames[0]);
    m_Labels[0]->setObjectName(QStringLiteral("Labels(0)"));
    m_cbxStartOfWeek = dropDownList(m_Frames[0], "cbxStartOfWeek");
    m_Labels[1]->setBuddy(m_cbxDayFormat);
    m_Labels[0]->setBuddy(m_cbxStartOfWeek);
    // Heard by their labels, not by the entry chosen.
    ComboBoxAccessible::keepName(m_cbxDayFormat);
    ComboBoxAccessible::keepName(m_cbxStartOfWeek);

    m_Frames[2] = frame(this, "Frames(2)", tr("Preview"));
    m_calPreview = new Calendar(m_Frames[2]);
    m_calPreview->setObjectName(QStringLiteral("calPreview"));
    m_calPreview->setAccessibleName(tr("Preview"));

    {
        const QSignalBlocker quiet(m_cbxDayFormat);
        m_cbxDayFormat->addItem(tr("Short"), 0);
        m_cbxDayFormat->addItem(tr("Medium"), 1);
        m_cbxDayFormat->addItem(tr("Long"), 2);
        m_cbxDayFormat->setCurrentIndex(-1);
    }

    m_Frames[1]->setGeometry(Twips::rect(120, 120, 2355, 1335));
    place(m_chkMonthRO, 180, 300, 1695, 195);
    place(m_chkYearRO, 180, 630, 1695, 195);
    place(m_chkShowIterration, 180, 960, 1995, 195);
    m_Frames[0]->setGeometry(Twips::rect(120, 1560, 2355, 1695));
    placeLabel(m_Labels[1], 120, 300);
    place(m_cbxDayFormat, 120, 540, 2115, 315);
    placeLabel(m_Labels[0], 120, 1020);
    place(m_cbxStartOfWeek, 120, 1260, 2115, 315);
    m_Frames[2]->setGeometry(Twips::rect(2640, 120, 3615, 3135));
    m_calPreview->setGeometry(Twips::rect(100, 240, 3400, 2775));

    // A desktop font wider than the page was drawn for must not cut captions
    // off: the left frames grow to hold their controls, and the preview moves
    // right to keep its distance.
    const int margin = Twips::toPixels(120);
    fitFrame(m_Frames[1], margin);
    fitFrame(m_Frames[0], margin);
    const int leftWidth = std::max(m_Frames[1]->width(), m_Frames[0]->width());
    m_Frames[1]->resize(leftWidth, m_Frames[1]->height());
    m_Frames[0]->resize(leftWidth, m_Frames[0]->height());
    const int previewLeft = m_Frames[1]->x() + leftWidth + Twips::toPixels(2640 - 120 - 2355);
    if (previewLeft > m_Frames[2]->x())
        m_Frames[2]->move(previewLeft, m_Frames[2]->y());
    setMinimumSize(std::max(minimumWidth(), m_Frames[2]->geometry().right() + 1 + margin),
                   minimumHeight());

    setTabOrder(m_chkMonthRO, m_chkYearRO);
    setTabOrder(m_chkYearRO, m_chkShowIterration);
    setTabOrder(m_chkShowIterration, m_cbxDayFormat);
    setTabOrder(m_cbxDayFormat, m_cbxStartOfWeek);
    setTabOrder(m_cbxStartOfWeek, m_calPreview);

    // The preview starts from the settings stored with the page: 12 February
    // 1999 with a bold day-name font.
    CalendarPersistence::ReadProperties(*m_calPreview, CalendarPersistence::storedCalPreview(),
                                        clock);

    connect(m_chkMonthRO, &QCheckBox::stateChanged, this,
            [this](int state) { checkBoxChanged(MonthRO, state); });
    connect(m_chkYearRO, &QCheckBox::stateChanged, this,
            [this](int state) { checkBoxChanged(YearRO, state); });
    connect(m_chkShowIterration, &QCheckBox::stateChanged, this,
            [this](int state) { checkBoxChanged(ShowIterration, state); });
    connect(m_cbxDayFormat, &QComboBox::currentIndexChanged, this,
            [this](int position) { listChanged(DayFormat, position); });
    connect(m_cbxStartOfWeek, &QComboBox::currentIndexChanged, this,
            [this](int position) { listChanged(StartOfWeek, position); });
}

Calendar* ppAppearance::firstSelectedCalendar() const {
    const QList<QObject*> selected = SelectedControls();
    return selected.isEmpty() ? nullptr : qobject_cast<Calendar*>(selected.first());
}

void ppAppearance::SelectionChanged() {
    Calendar* calendar = firstSelectedCalendar();
    if (!calendar)
        return;

    FillStartOfWeekList();

    m_chkMonthRO->setCheckState(checkState(calendar->MonthReadOnly()));
    m_chkYearRO->setCheckState(checkState(calendar->YearReadOnly()));
    m_chkShowIterration->setCheckState(checkState(calendar->ShowIterrationButtons()));

    m_calPreview->setMonthReadOnly(calendar->MonthReadOnly());
    m_calPreview->setYearReadOnly(calendar->YearReadOnly());
    m_calPreview->setShowIterrationButtons(calendar->ShowIterrationButtons());

    // The lists' change handlers pass both values on to the preview.
    selectPosition(m_cbxDayFormat, calendar->DayNameFormat());
    selectPosition(m_cbxStartOfWeek, calendar->StartOfWeek());

    m_dataChanged.fill(false);
    setChanged(false);
}

void ppAppearance::ApplyChanges() {
    Calendar* calendar = firstSelectedCalendar();
    if (!calendar)
        return;

    // Only what the user changed is written; each flag is cleared once its
    // setting is written, so a refused setting is offered again.
    if (m_dataChanged[MonthRO]) {
        calendar->setMonthReadOnly(isSet(m_chkMonthRO));
        m_dataChanged[MonthRO] = false;
    }
    if (m_dataChanged[YearRO]) {
        calendar->setYearReadOnly(isSet(m_chkYearRO));
        m_dataChanged[YearRO] = false;
    }
    if (m_dataChanged[ShowIterration]) {
        calendar->setShowIterrationButtons(isSet(m_chkShowIterration));
        m_dataChanged[ShowIterration] = false;
    }
    if (m_dataChanged[DayFormat]) {
        calendar->setDayNameFormat(m_cbxDayFormat->currentIndex());
        m_dataChanged[DayFormat] = false;
    }
    if (m_dataChanged[StartOfWeek]) {
        calendar->setStartOfWeek(m_cbxStartOfWeek->currentIndex());
        m_dataChanged[StartOfWeek] = false;
    }
}

void ppAppearance::FillStartOfWeekList() {
    const QSignalBlocker quiet(m_cbxStartOfWeek);
    m_cbxStartOfWeek->clear();
    m_cbxStartOfWeek->addItem(tr("Use System"));
    for (int i = 0; i < 7; ++i) // Sunday 4 to Saturday 10 August 1996
        m_cbxStartOfWeek->addItem(DateFormat::format(QDate(1996, 8, 4 + i), u"dddd"));
    m_cbxStartOfWeek->setCurrentIndex(-1);
}

void ppAppearance::checkBoxChanged(Input input, int state) {
    const bool value = state != Qt::Unchecked;
    switch (input) {
    case MonthRO:
        m_calPreview->setMonthReadOnly(value);
        break;
    case YearRO:
        m_calPreview->setYearReadOnly(value);
        break;
    case ShowIterration:
        m_calPreview->setShowIterrationButtons(value);
        break;
    default:
        return;
    }
    m_dataChanged[input] = true;
    setChanged(true);
}

void ppAppearance::listChanged(Input input, int position) {
    if (position < 0) // nothing selected: nothing to pass on
        return;
    if (input == DayFormat)
        m_calPreview->setDayNameFormat(position);
    else
        m_calPreview->setStartOfWeek(position);
    m_dataChanged[input] = true;
    setChanged(true);
}
