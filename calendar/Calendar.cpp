// The month calendar control's core: construction, the child controls of the
// header and the focus holder, the month and day names, and the set-date step
// through which every date change passes. The other jobs of the control live
// beside it: CalendarProperties.cpp (the property table and its range
// checks), CalendarLayout.cpp (placing the bands and child controls),
// CalendarPaint.cpp (the screen and its repaints), CalendarInput.cpp (mouse,
// keyboard and the header's controls).
#include "calendar/Calendar.h"

#include "calendar/CalendarDate.h"
#include "calendar/ComboBoxAccessible.h"
#include "calendar/ControlError.h"
#include "platform/DateFormat.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

namespace {

constexpr QRect kFocusHolderGeometry(-20, 60, 10, 19); // outside the visible area

// An arrow picture on a transparent background, pointing left or right.
QPixmap arrowPicture(int width, int height, bool pointsLeft) {
    QPixmap picture(width, height);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const qreal inset = 3.0;
    QPainterPath path;
    if (pointsLeft) {
        path.moveTo(width - inset, 1);
        path.lineTo(inset, height / 2.0);
        path.lineTo(width - inset, height - 1);
    } else {
        path.moveTo(inset, 1);
        path.lineTo(width - inset, height / 2.0);
        path.lineTo(inset, height - 1);
    }
    path.closeSubpath();
    painter.drawPath(path);
    return picture;
}

QIcon buttonIcon(const QPixmap& picture) {
    QIcon icon;
    icon.addPixmap(picture, QIcon::Normal);
    icon.addPixmap(picture, QIcon::Disabled); // a disabled button still shows its arrow
    return icon;
}

} // namespace

Calendar::Calendar(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    createChildren();
    FillMonthNames();
    creationLayout();
    setFocusProxy(m_ctlFocus);
    setAccessibleName(QStringLiteral("Calendar"));
    updateAccessibleDate();
}

Calendar::~Calendar() = default;

void Calendar::createChildren() {
    m_btnPrev = new QToolButton(this);
    m_btnPrev->setObjectName(QStringLiteral("btnPrev"));
    m_btnPrev->setIcon(buttonIcon(arrowPicture(12, 12, true)));
    m_btnPrev->setIconSize(QSize(12, 12));
    m_btnPrev->setToolTip(QStringLiteral("Go To Previous Month"));
    m_btnPrev->setAccessibleName(m_btnPrev->toolTip());
    // Pressing a month button takes the focus, as a push button does, so a
    // year still being typed in the year box is entered before the step.
    m_btnPrev->setFocusPolicy(Qt::ClickFocus);
    connect(m_btnPrev, &QToolButton::clicked, this, [this] { navigateButton(-1); });

    m_btnNext = new QToolButton(this);
    m_btnNext->setObjectName(QStringLiteral("btnNext"));
    m_btnNext->setIcon(buttonIcon(arrowPicture(13, 12, false)));
    m_btnNext->setIconSize(QSize(13, 12));
    m_btnNext->setToolTip(QStringLiteral("Go To Next Month"));
    m_btnNext->setAccessibleName(m_btnNext->toolTip());
    m_btnNext->setFocusPolicy(Qt::ClickFocus);
    connect(m_btnNext, &QToolButton::clicked, this, [this] { navigateButton(1); });

    m_cbxMonth = new QComboBox(this);
    // Before anything asks for the list's interface: heard as "Month", not as
    // the month chosen.
    ComboBoxAccessible::keepName(m_cbxMonth);
    m_cbxMonth->setObjectName(QStringLiteral("cbxMonth"));
    m_cbxMonth->setEditable(false);
    m_cbxMonth->setToolTip(QStringLiteral("Month"));
    m_cbxMonth->setAccessibleName(QStringLiteral("Month"));
    connect(m_cbxMonth, &QComboBox::activated, this, &Calendar::monthChosen);

    m_txtYear = new QLineEdit(this);
    m_txtYear->setObjectName(QStringLiteral("txtYear"));
    m_txtYear->setMaxLength(4);
    m_txtYear->setToolTip(QStringLiteral("Year"));
    m_txtYear->setAccessibleName(QStringLiteral("Year"));
    m_txtYear->installEventFilter(this);

    m_ctlFocus = new QLineEdit(this);
    m_ctlFocus->setObjectName(QStringLiteral("ctlFocus"));
    m_ctlFocus->setReadOnly(true);
    m_ctlFocus->setGeometry(kFocusHolderGeometry);
    m_ctlFocus->setAccessibleName(QStringLiteral("Selected date"));
    m_ctlFocus->installEventFilter(this);

    setTabOrder(m_ctlFocus, m_cbxMonth);
    setTabOrder(m_cbxMonth, m_txtYear);
}

void Calendar::FillMonthNames() {
    m_monthNames.clear();
    for (int month = 1; month <= 12; ++month)
        m_monthNames << DateFormat::format(QDate(100, month, 1), u"mmmm");
    m_cbxMonth->addItems(m_monthNames);
}

void Calendar::BuildDayNames() {
    m_dayNames.clear();
    for (int i = 1; i <= 7; ++i) {
        const QDate date(1996, 8, i + 3); // Sunday 4 to Saturday 10 August 1996
        QString name = DateFormat::format(date, m_dayNameFormat == Long ? u"dddd" : u"ddd");
        if (m_dayNameFormat == Short)
            name = name.left(1);
        m_dayNames << name;
    }
}

// ---------------------------------------------------------------- set-date step

void Calendar::SetDate(int day, int month, int year) {
    if (!CalendarDate::composable(day, month, year))
        throw ControlError(ControlError::Overflow, QStringLiteral("Overflow"),
                           ResLoader::errorSource());
    if (month < 1 || month > 12)
        raiseRange(QStringLiteral("Month"), 1, 12);
    if (year < CalendarDate::MinYear || year > CalendarDate::MaxYear)
        raiseRange(QStringLiteral("Year"), CalendarDate::MinYear, CalendarDate::MaxYear);
    if (day < 1)
        raiseRange(QStringLiteral("Day"), 1, CalendarDate::DaysInMonth(month, year));
    const auto requested = CalendarDate::compose(year, month, day);
    if (!requested)
        throw ControlError(ControlError::Overflow, QStringLiteral("Overflow"),
                           ResLoader::errorSource());

    bool cancel = false;
    emit WillChangeDate(*requested, cancel);
    if (cancel)
        return;

    const QDate oldDate = Value();
    if (m_canPropertyChange && !m_canPropertyChange(QStringLiteral("Value")))
        m_resLoader.RaiseUserError(ControlError::ChangeRefused, {QStringLiteral("Value")});

    day = std::min(day, CalendarDate::DaysInMonth(month, year));
    if (month == Month() && year == Year()) {
        invalidateRect(m_grid.cellRect(m_day));
        invalidateRect(m_grid.cellRect(day));
        m_changedDays = {m_day, day};
        m_pendingCellRepaint = true;
        m_day = day;
    } else {
        m_syncingControls = true;
        if (m_cbxMonth->currentIndex() != month - 1)
            m_cbxMonth->setCurrentIndex(month - 1);
        if (typedYear() != year)
            m_txtYear->setText(QString::number(year));
        m_syncingControls = false;
        m_day = day;
        m_grid.setMonth(year, month);
        invalidateRect(m_grid.gridArea());
    }

    m_focusRect = m_grid.focusRect(m_day);

    updateWindow();
    updateAccessibleDate();
    emit PropertyChanged(QStringLiteral("Value"));
    emit DateChange(oldDate, Value());
}

void Calendar::initDate(const QDate& date) {
    if (!CalendarDate::inRange(date))
        return;
    m_day = date.day();
    m_grid.setMonth(date.year(), date.month());
    syncChildControls();
    updateAccessibleDate();
    Refresh();
}

void Calendar::syncChildControls() {
    if (Month() < 1 || Month() > 12)
        return;
    m_syncingControls = true;
    if (m_cbxMonth->currentIndex() != Month() - 1)
        m_cbxMonth->setCurrentIndex(Month() - 1);
    if (m_txtYear->text() != QString::number(Year()))
        m_txtYear->setText(QString::number(Year()));
    m_syncingControls = false;
}

void Calendar::updateAccessibleDate() {
    const QDate date = Value();
    const QString text =
        date.isValid() ? DateFormat::format(date, u"dddd, d mmmm yyyy") : QString();
    m_ctlFocus->setText(text);
    setAccessibleDescription(text);
}
