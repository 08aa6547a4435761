// The month calendar's input: clicks on the grid, the keys of the focus
// holder, the month buttons, the month list and the year box. Every date the
// user asks for goes through the set-date step; a date refused or impossible
// leaves the date as it is and puts the header's controls back.
#include "calendar/Calendar.h"

#include "calendar/CalendarDate.h"
#include "calendar/ControlError.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <cmath>
#include <optional>

namespace {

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

int Calendar::typedYear() const {
    return roundedYear(leadingNumber(m_txtYear->text()));
}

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
    const int year = typedYear();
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
            if (!focusStaysInWindow(event) && typedYear() != Year())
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
