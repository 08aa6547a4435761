#include "calendar/Calendar.h"

#include "ProgramIdentity.h"
#include "calendar/CalendarDate.h"
#include "calendar/ComboBoxAccessible.h"
#include "calendar/ControlError.h"
#include "calendar/OffScreenDC.h"
#include "platform/DateFormat.h"
#include "platform/gdi/SystemColors.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <cmath>

namespace {

constexpr int kButtonSize = 17;       // month buttons, square
constexpr int kYearBoxWidth = 33;     // year box, at least
constexpr int kLineEditTextInset = 2; // a line edit's gap between its contents and the text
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

// The numeric value of the number at the start of `text` (leading blanks,
// sign, digits and a fraction); 0 when there is none.
double leadingNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    while (i < text.size() && text[i].isDigit())
        ++i;
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && text[i].isDigit())
            ++i;
    }
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    return ok ? value : 0.0;
}

// A focus change that leaves the focus widget of the window as it is: the
// window was deactivated or reactivated, or a popup (a context menu) opened
// or closed. The year box has not been left or entered by the user then.
bool focusStaysInWindow(const QEvent* event) {
    const auto reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

// Rounds to a whole number, halves to even.
int roundedYear(double value) {
    if (!(value > -1e9 && value < 1e9))
        return 0;
    return static_cast<int>(std::nearbyint(value));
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

QSize Calendar::sizeHint() const {
    constexpr int cellWidth = 28;
    constexpr int cellHeight = 20;
    const Rect grid = m_grid.GridRect();
    return {2 * grid.left + 7 * cellWidth, grid.top + 6 * cellHeight + 1};
}

Calendar::~Calendar() = default;

QStringList Calendar::PropertyPages() {
    return {QStringLiteral("ppAppearance"), QStringLiteral("StandardFont"),
            QStringLiteral("StandardColor")};
}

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

void Calendar::creationLayout() {
    const int comboHeight = m_cbxMonth->sizeHint().height();
    m_grid.placeBands(comboHeight, QFontMetrics(font()).height());

    const Rect header = m_grid.HeaderRect();
    const int bandHeight = header.bottom - header.top;
    m_btnPrev->setGeometry(header.left, header.top, kButtonSize, bandHeight);
    m_btnNext->setGeometry(m_btnNext->x(), header.top, kButtonSize, bandHeight);
    m_cbxMonth->setGeometry(m_btnPrev->width() + header.left + 2, header.top + 2,
                            m_cbxMonth->width(), comboHeight);
    m_txtYear->setGeometry(m_txtYear->x(), header.top + 2, yearBoxWidth(), comboHeight);
}

int Calendar::yearBoxWidth() const {
    // The widest four-digit year, the column the box keeps for its cursor,
    // its insets and text margins, and the frame the style draws around them.
    const QMargins margins = m_txtYear->textMargins();
    const QSize text(QFontMetrics(m_txtYear->font()).horizontalAdvance(QStringLiteral("8888")) + 1 +
                         2 * kLineEditTextInset + margins.left() + margins.right(),
                     m_txtYear->height());
    QStyleOptionFrame option;
    option.initFrom(m_txtYear);
    option.lineWidth =
        m_txtYear->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, m_txtYear);
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QSize box =
        m_txtYear->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, m_txtYear);
    return std::max(kYearBoxWidth, box.width());
}

// ---------------------------------------------------------------- properties

QString Calendar::Version() const {
    return QStringLiteral("%1.%2.%3")
        .arg(ProgramIdentity::VersionMajor)
        .arg(ProgramIdentity::VersionMinor)
        .arg(ProgramIdentity::VersionRevision);
}

void Calendar::raiseRange(const QString& name, int low, int high) const {
    m_resLoader.RaiseUserError(ControlError::OutOfRange, {name, low, high});
}

void Calendar::setDay(int newValue) {
    const int length = CalendarDate::DaysInMonth(Month(), Year());
    if (newValue < 1 || newValue > length)
        raiseRange(QStringLiteral("Day"), 1, length);
    SetDate(newValue, Month(), Year());
}

void Calendar::setMonth(int newValue) {
    if (newValue < 1 || newValue > 12)
        raiseRange(QStringLiteral("Month"), 1, 12);
    SetDate(m_day, newValue, Year());
}

void Calendar::setYear(int newValue) {
    if (newValue < CalendarDate::MinYear || newValue > CalendarDate::MaxYear)
        raiseRange(QStringLiteral("Year"), CalendarDate::MinYear, CalendarDate::MaxYear);
    SetDate(m_day, Month(), newValue);
}

QDate Calendar::Value() const {
    const auto date = CalendarDate::compose(Year(), Month(), m_day);
    return date ? *date : QDate();
}

void Calendar::setValue(const QDate& newDate) {
    // Dates outside the calendar's years cannot be shown.
    if (!CalendarDate::inRange(newDate))
        raiseRange(QStringLiteral("Year"), CalendarDate::MinYear, CalendarDate::MaxYear);
    SetDate(newDate.day(), newDate.month(), newDate.year());
}

void Calendar::setDayFont(std::shared_ptr<StdFont> font) {
    m_dayFont = std::move(font);
    Refresh();
    emit PropertyChanged(QStringLiteral("DayFont"));
}

void Calendar::setDayNameFont(std::shared_ptr<StdFont> font) {
    m_dayNameFont = std::move(font);
    Refresh();
    emit PropertyChanged(QStringLiteral("DayNameFont"));
}

namespace {

void checkDayNumber(int DayNumber) {
    if (DayNumber < 1 || DayNumber > 31)
        throw ControlError(ControlError::SubscriptOutOfRange,
                           QStringLiteral("Subscript out of range"), ResLoader::errorSource());
}

} // namespace

bool Calendar::DayBold(int DayNumber) const {
    checkDayNumber(DayNumber);
    const int state = m_dayBoldState[static_cast<size_t>(DayNumber)];
    if (state == 0)
        return m_dayFont ? m_dayFont->bold() : false;
    return state == -1;
}

void Calendar::setDayBold(int DayNumber, bool on) {
    checkDayNumber(DayNumber);
    m_dayBoldState[static_cast<size_t>(DayNumber)] = on ? -1 : 1;
}

bool Calendar::DayItalic(int DayNumber) const {
    checkDayNumber(DayNumber);
    const int state = m_dayItalicState[static_cast<size_t>(DayNumber)];
    if (state == 0)
        return m_dayFont ? m_dayFont->italic() : false;
    return state == -1;
}

void Calendar::setDayItalic(int DayNumber, bool on) {
    checkDayNumber(DayNumber);
    m_dayItalicState[static_cast<size_t>(DayNumber)] = on ? -1 : 1;
}

void Calendar::setStartOfWeek(int newValue) {
    if (static_cast<unsigned>(newValue) > 7u)
        raiseRange(QStringLiteral("StartOfWeek"), 0, 7);
    m_grid.setStartOfWeek(newValue);
    Refresh();
    emit PropertyChanged(QStringLiteral("StartOfWeek"));
}

void Calendar::setDayNameFormat(int newFormat) {
    if (static_cast<unsigned>(newFormat) > 2u)
        raiseRange(QStringLiteral("DayNameFormat"), 0, 2);
    m_dayNameFormat = newFormat;
    BuildDayNames();
    Refresh();
    emit PropertyChanged(QStringLiteral("DayNameFormat"));
}

void Calendar::setShowIterrationButtons(bool on) {
    if (on == m_showIterrationButtons)
        return;
    m_showIterrationButtons = on;
    m_btnPrev->setVisible(on);
    m_btnNext->setVisible(on);
    ResizeLayout();
    emit PropertyChanged(QStringLiteral("ShowIterrationButtons"));
}

void Calendar::setMonthReadOnly(bool on) {
    if (on == m_monthReadOnly)
        return;
    m_monthReadOnly = on;
    m_cbxMonth->setVisible(!on && m_headerFits);
    Refresh();
    emit PropertyChanged(QStringLiteral("MonthReadOnly"));
}

void Calendar::setYearReadOnly(bool on) {
    if (on == m_yearReadOnly)
        return;
    m_yearReadOnly = on;
    m_txtYear->setVisible(!on && m_headerFits);
    Refresh();
    emit PropertyChanged(QStringLiteral("YearReadOnly"));
}

void Calendar::setLocked(bool on) {
    m_locked = on;
    m_txtYear->setReadOnly(on);
    // The month list cannot refuse a choice by itself: monthChosen puts it back.
    m_btnPrev->setEnabled(!on);
    m_btnNext->setEnabled(!on);
    emit PropertyChanged(QStringLiteral("Locked"));
}

void Calendar::setDayColor(OleColor color) {
    m_dayColor = color;
    Refresh();
    emit PropertyChanged(QStringLiteral("DayColor"));
}

void Calendar::setDayNameColor(OleColor color) {
    m_dayNameColor = color;
    Refresh();
    emit PropertyChanged(QStringLiteral("DayNameColor"));
}

void Calendar::setCanPropertyChange(std::function<bool(const QString&)> query) {
    m_canPropertyChange = std::move(query);
}

std::shared_ptr<StdFont> Calendar::CopyFont(const StdFont& source,
                                            std::shared_ptr<StdFont> target) {
    if (!target)
        target = std::make_shared<StdFont>();
    target->setBold(source.bold());
    target->setCharset(source.charset());
    target->setItalic(source.italic());
    target->setName(source.name());
    target->setSize(source.size());
    target->setStrikethrough(source.strikethrough());
    target->setUnderline(source.underline());
    target->setWeight(source.weight());
    return target;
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
        if (roundedYear(leadingNumber(m_txtYear->text())) != year)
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

// ---------------------------------------------------------------- layout

void Calendar::ResizeLayout() {
    m_grid.resize(width(), height());
    const Rect header = m_grid.HeaderRect();
    m_btnNext->move(header.right - m_btnNext->width(), m_btnNext->y());

    const int headerWidth = header.right - header.left;
    if (m_showIterrationButtons &&
        m_btnPrev->width() + m_btnNext->width() + m_txtYear->width() + 10 >= headerWidth) {
        m_headerFits = false;
        m_cbxMonth->hide();
        m_txtYear->hide();
    } else {
        m_headerFits = true;
        m_cbxMonth->setVisible(!m_monthReadOnly);
        m_txtYear->setVisible(!m_yearReadOnly);
        int monthLeft = 0;
        int yearLeft = 0;
        if (m_showIterrationButtons) {
            monthLeft = m_btnPrev->width() + header.left + 2;
            yearLeft = m_btnNext->x() - m_txtYear->width() - 2;
        } else {
            monthLeft = header.left + 2;
            yearLeft = header.right - m_txtYear->width() - 2;
        }
        m_txtYear->move(yearLeft, m_txtYear->y());
        m_cbxMonth->setGeometry(monthLeft, m_cbxMonth->y(), std::max(yearLeft - monthLeft, 0),
                                m_cbxMonth->height());
    }
    // The focus outline follows its cell to the new size (it stays empty
    // until the first set-date step).
    const bool hasFocusRect = m_focusRect.right != 0 || m_focusRect.bottom != 0;
    if (hasFocusRect && !m_grid.cellRect(m_day).isNull())
        m_focusRect = m_grid.focusRect(m_day);
    Refresh();
}

void Calendar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_screen = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    m_screen.fill(GdiColor::toQColor(ambientBackColor()));
    m_screenDC = std::make_unique<DrawingContext>(&m_screen);
    ResizeLayout();
}

// ---------------------------------------------------------------- painting

void Calendar::Refresh() {
    invalidateRect(rect());
}

void Calendar::invalidateRect(const QRect& area) {
    if (area.isEmpty())
        return;
    m_invalid += area;
    update(area);
}

void Calendar::updateWindow() {
    if (!isVisible() || m_screen.isNull()) {
        // Nothing can be shown now; the next paint draws the whole control.
        m_pendingCellRepaint = false;
        m_invalid = QRegion(rect());
        return;
    }
    if (m_invalid.isEmpty()) {
        m_pendingCellRepaint = false; // no cell to redraw (the grid has no room)
        return;
    }
    const QRegion painted = m_invalid;
    // A full paint renews the whole screen, the painted month and year labels
    // of the header included, so the whole window shows it; otherwise only
    // the marked areas changed.
    const bool whole = runPaint();
    repaint(whole ? QRegion(rect()) : painted);
}

bool Calendar::runPaint() {
    if (m_screen.isNull() || !m_screenDC)
        return false;
    if (m_pendingCellRepaint) {
        // The partial path redraws the two changed cells only; anything else
        // marked meanwhile needs the whole control.
        const QRegion cells =
            QRegion(m_grid.cellRect(m_changedDays[0])) + m_grid.cellRect(m_changedDays[1]);
        if (!(m_invalid - cells).isEmpty())
            m_pendingCellRepaint = false;
    }
    m_invalid = QRegion();
    try {
        OffScreenDC surface;
        surface.Initialize(m_screenDC.get(), width(), height());
        const CalendarPainter painter(paintScene());
        if (m_pendingCellRepaint) {
            painter.RepaintChangedDays(surface, m_changedDays);
            if (focusOnGrid())
                drawFocus();
            m_pendingCellRepaint = false;
            return false;
        }
        painter.FullPaint(surface);
        if (focusOnGrid())
            drawFocus();
    } catch (const std::exception&) {
        // A failed paint leaves the screen as it is.
    }
    return true;
}

CalendarPainter::Scene Calendar::paintScene() const {
    CalendarPainter::Scene scene;
    scene.size = size();
    scene.grid = m_grid;
    scene.day = m_day;
    scene.dayFont = fontOrBase(m_dayFont);
    scene.dayNameFont = fontOrBase(m_dayNameFont);
    scene.dayColor = translated(m_dayColor);
    scene.dayNameColor = translated(m_dayNameColor);
    scene.backColor = ambientBackColor();
    scene.dayNames = m_dayNames;
    scene.dayBoldState = m_dayBoldState;
    scene.dayItalicState = m_dayItalicState;

    const Rect header = m_grid.HeaderRect();
    if (m_showIterrationButtons) {
        const int left = m_btnPrev->width() + header.left;
        scene.headerBar =
            QRect(left, header.top, m_btnNext->x() - left, header.bottom - header.top);
    } else {
        scene.headerBar =
            QRect(header.left, header.top, header.right - header.left, header.bottom - header.top);
    }
    if (m_monthReadOnly && m_headerFits)
        scene.monthLabel =
            CalendarPainter::Label{m_cbxMonth->geometry(), StdFont::fromQFont(m_cbxMonth->font()),
                                   m_cbxMonth->currentText()};
    if (m_yearReadOnly && m_headerFits)
        scene.yearLabel = CalendarPainter::Label{
            m_txtYear->geometry(), StdFont::fromQFont(m_txtYear->font()), m_txtYear->text()};
    return scene;
}

std::shared_ptr<StdFont> Calendar::fontOrBase(const std::shared_ptr<StdFont>& font) const {
    return font ? font : StdFont::fromQFont(this->font());
}

ColorRef Calendar::translated(OleColor color) const {
    return SystemColors::translateColor(color).value_or(0);
}

ColorRef Calendar::ambientBackColor() const {
    const QWidget* container = parentWidget() ? parentWidget() : this;
    return GdiColor::fromQColor(container->palette().color(QPalette::Window));
}

bool Calendar::focusOnGrid() const {
    return m_ctlFocus->hasFocus();
}

void Calendar::drawFocus() {
    if (!m_screenDC)
        return;
    const QRect area(QPoint(m_focusRect.left, m_focusRect.top),
                     QPoint(m_focusRect.right - 1, m_focusRect.bottom - 1));
    m_screenDC->drawFocusRect(area);
    update(area);
}

void Calendar::paintEvent(QPaintEvent* event) {
    if (!m_invalid.isEmpty() && runPaint()) {
        // The whole screen was renewed: show the parts outside this event too.
        const QRegion rest = QRegion(rect()) - event->region();
        if (!rest.isEmpty())
            update(rest);
    }
    QPainter painter(this);
    painter.drawImage(event->rect(), m_screen, event->rect());
}

void Calendar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::PaletteChange:
        Refresh();
        break;
    case QEvent::FontChange:
    case QEvent::StyleChange:
        // The year box keeps room for a four-digit year in the new font.
        m_txtYear->resize(yearBoxWidth(), m_txtYear->height());
        ResizeLayout();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- input

void Calendar::trySetDate(int day, int month, int year) {
    try {
        SetDate(day, month, year);
    } catch (const ControlError&) {
        // A refused or impossible change from the user's input leaves the date.
    }
    syncChildControls();
}

void Calendar::giveGridFocus() {
    if (!m_ctlFocus->hasFocus())
        m_ctlFocus->setFocus(Qt::MouseFocusReason);
}

void Calendar::mousePressEvent(QMouseEvent* event) {
    m_pressed = true;
    m_swallowRelease = false;
    try {
        const QDate remembered = Value();
        int area = AreaOutside;
        QDate hitDate;
        const QPoint at = event->position().toPoint();
        HitTest(at.x(), at.y(), area, hitDate);
        if (area == AreaDays && !m_locked && hitDate != remembered) {
            if (CalendarDate::inRange(hitDate))
                trySetDate(hitDate.day(), hitDate.month(), hitDate.year());
        }
    } catch (const std::exception&) {
        // Errors end the handler silently.
    }
    giveGridFocus();
}

void Calendar::mouseReleaseEvent(QMouseEvent* event) {
    const bool pressed = m_pressed;
    m_pressed = false;
    if (m_swallowRelease) {
        m_swallowRelease = false;
        return;
    }
    if (pressed && rect().contains(event->position().toPoint()))
        emit Click();
}

void Calendar::mouseDoubleClickEvent(QMouseEvent*) {
    m_pressed = false;
    m_swallowRelease = true;
    emit DblClick();
}

void Calendar::keyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (m_locked)
        return;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const QDate current = Value();
    if (!current.isValid())
        return;
    std::optional<QDate> target;
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int step = key == Qt::Key_Left ? -1 : 1;
        if (shift)
            target = CalendarDate::addMonths(current, step);
        else if (ctrl)
            target = CalendarDate::addYears(current, step);
        else
            target = CalendarDate::addDays(current, step);
        break;
    }
    case Qt::Key_Up:
        target = CalendarDate::addDays(current, -7);
        break;
    case Qt::Key_Down:
        target = CalendarDate::addDays(current, 7);
        break;
    case Qt::Key_Home:
        if (ctrl)
            trySetDate(1, 1, Year());
        else
            trySetDate(1, Month(), Year());
        return;
    case Qt::Key_End:
        if (ctrl)
            trySetDate(31, 12, Year());
        else
            trySetDate(CalendarDate::DaysInMonth(Month(), Year()), Month(), Year());
        return;
    default:
        return;
    }
    if (target)
        trySetDate(target->day(), target->month(), target->year());
    else
        syncChildControls();
}

void Calendar::monthChosen(int index) {
    if (m_syncingControls)
        return;
    if (m_locked) {
        m_syncingControls = true;
        m_cbxMonth->setCurrentIndex(Month() - 1);
        m_syncingControls = false;
    }
    trySetDate(m_day, m_cbxMonth->currentIndex() + 1, Year());
    Q_UNUSED(index);
    emit Click();
}

void Calendar::yearEntered() {
    const int year = roundedYear(leadingNumber(m_txtYear->text()));
    if (year < CalendarDate::MinYear || year > CalendarDate::MaxYear) {
        syncChildControls(); // a year the calendar cannot show is put back
        return;
    }
    trySetDate(m_day, Month(), year);
}

void Calendar::navigateButton(int months) {
    const auto target = CalendarDate::addMonths(Value(), months);
    if (target)
        trySetDate(target->day(), target->month(), target->year());
    else
        syncChildControls();
    giveGridFocus();
    emit Click();
}

bool Calendar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_ctlFocus) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            drawFocus(); // the second drawing removes the outline
            break;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            keyDown(key->key(), key->modifiers());
            break;
        }
        default:
            break;
        }
        return false;
    }
    if (watched == m_txtYear) {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (!focusStaysInWindow(event))
                m_txtYear->selectAll();
            break;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (m_syncingControls)
                break;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                yearEntered();
                return true; // the Enter character is swallowed
            }
            break;
        }
        case QEvent::FocusOut:
            if (!focusStaysInWindow(event) &&
                roundedYear(leadingNumber(m_txtYear->text())) != Year())
                yearEntered();
            break;
        case QEvent::MouseButtonDblClick:
            m_yearDoubleClicked = true;
            break;
        case QEvent::MouseButtonRelease:
            // A double click is one Click (on its first release), as on the grid.
            if (m_yearDoubleClicked)
                m_yearDoubleClicked = false;
            else
                emit Click();
            break;
        default:
            break;
        }
        return false;
    }
    return QWidget::eventFilter(watched, event);
}
