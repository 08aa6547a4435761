// The month calendar's properties: the get/set table the host and the
// property pages use, with the range checks that refuse a value and change
// nothing, the host's permission query and CopyFont, with which the stored
// settings give the control fonts of its own. A setter stores its value, has
// the control repaint or relayout as far as the value shows, and reports the
// change to the host through PropertyChanged.
#include "calendar/Calendar.h"

#include "ProgramIdentity.h"
#include "calendar/CalendarDate.h"
#include "calendar/ControlError.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

QStringList Calendar::PropertyPages() {
    return {QStringLiteral("ppAppearance"), QStringLiteral("StandardFont"),
            QStringLiteral("StandardColor")};
}

QString Calendar::Version() const {
    return QStringLiteral("%1.%2.%3")
        .arg(ProgramIdentity::VersionMajor)
        .arg(ProgramIdentity::VersionMinor)
        .arg(ProgramIdentity::VersionRevision);
}

// The setters have no return after this call: they count on RaiseUserError leaving by an
// exception. If it came back, the refused value would be stored. The list carries the property's
// name and its two limits for the message.
void Calendar::raiseRange(const QString& name, int low, int high) const {
    m_resLoader.RaiseUserError(ControlError::OutOfRange, {name, low, high});
}

// The upper limit follows the month and year now selected, so 30 is refused in February 1999 with
// the range 1 to 28.
void Calendar::setDay(int newValue) {
    const int length = CalendarDate::DaysInMonth(Month(), Year());
    if (newValue < 1 || newValue > length)
        raiseRange(QStringLiteral("Day"), 1, length);
    SetDate(newValue, Month(), Year());
}

// Checks the month only and passes the current day on unchanged. Going from 31 January to month 2
// asks SetDate for 31 February, so the handling of such a day belongs there.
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

// Gives an invalid QDate when the three numbers make no date, so callers should test isValid.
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

// Keeps the pointer it is given, not a copy: later changes to that font object by another holder
// reach the calendar too. Use CopyFont first where the control needs a font of its own.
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

// The day number is used directly as an index into the state arrays, so every accessor calls this
// first. Entry 0 belongs to no day and is refused as well.
void checkDayNumber(int DayNumber) {
    if (DayNumber < 1 || DayNumber > 31)
        throw ControlError(ControlError::SubscriptOutOfRange,
                           QStringLiteral("Subscript out of range"), ResLoader::errorSource());
}

} // namespace

// State 0 follows the day font, and without a font gives false; -1 is on and 1 is off. With a bold
// day font, day 5 reads true until setDayBold(5, false) stores 1, and then reads false whatever
// the font says.
bool Calendar::DayBold(int DayNumber) const {
    checkDayNumber(DayNumber);
    const int state = m_dayBoldState[static_cast<size_t>(DayNumber)];
    if (state == 0)
        return m_dayFont ? m_dayFont->bold() : false;
    return state == -1;
}

// Stores -1 or 1 but not 0, so a day set here no longer follows the day font, even if the value
// equals the font's.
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
    // The cast turns a negative number into a very large one, -1 into 4294967295, so one
    // comparison refuses both ends. 0 is allowed and leaves the choice of first day to the system.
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
    // The names must be rebuilt before the repaint, which draws the stored captions; in the other
    // order the old names would be drawn.
    BuildDayNames();
    Refresh();
    emit PropertyChanged(QStringLiteral("DayNameFormat"));
}

void Calendar::setShowIterrationButtons(bool on) {
    // An unchanged value ends here, with no new layout and no report to the host.
    if (on == m_showIterrationButtons)
        return;
    m_showIterrationButtons = on;
    m_btnPrev->setVisible(on);
    m_btnNext->setVisible(on);
    // Showing or hiding the buttons changes what has to be placed, so a repaint alone wouldn't do.
    ResizeLayout();
    emit PropertyChanged(QStringLiteral("ShowIterrationButtons"));
}

void Calendar::setMonthReadOnly(bool on) {
    if (on == m_monthReadOnly)
        return;
    m_monthReadOnly = on;
    // The list shows only when the month can be edited and the header has room for it. Making the
    // month editable while m_headerFits is false keeps the list hidden.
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

// Unlike the read-only setters, this one has no early return, so the host gets a report even when
// the value stays the same.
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

// With a null target a new font is made. A given target is changed in place and returned, so
// everyone who holds it sees the new attributes.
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
