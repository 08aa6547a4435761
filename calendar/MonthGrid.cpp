/*
 * Turns the control's size and the shown month into band edges, cell positions and dates, without
 * painting. placeBands has to run before resize, because resize reads the bands' left edges and
 * the grid's top. Cell positions, cell dates and leading days all start from the weekday position
 * of the 1st (1 for the left-most column), so they agree with one another. HitTest goes the other
 * way, from a point through row and column to a date.
 */
#include "calendar/MonthGrid.h"

#include "calendar/CalendarDate.h"
#include "calendar/ControlError.h"
#include "calendar/ResLoader.h"

namespace {

// Division rounded down, so that points left of or above the grid fall into
// the column or row before it.
int floorDiv(int a, int b) {
    // Plain division rounds towards zero, which would put -1 / 20 in column 0; here it gives -((1
    // + 19) / 20) = -1. The divisor must be positive.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

void MonthGrid::placeBands(int monthListHeight, int textHeight) {
    m_headerRect.left = 1;
    m_headerRect.top = 1;
    m_headerRect.bottom = monthListHeight + 4;
    m_dayNameRect.left = 1;
    // Neighbouring bands share an edge: list height 20 and text height 13 give a header from 1 to
    // 24, day names from 24 to 43 and a grid from 43.
    m_dayNameRect.top = m_headerRect.bottom;
    m_dayNameRect.bottom = m_dayNameRect.top + textHeight + 6;
    m_gridRect.left = 1;
    m_gridRect.top = m_dayNameRect.bottom;
}

void MonthGrid::resize(int width, int height) {
    // One pixel stays free at each side, and the division drops the rest: width 200 gives cells of
    // 198 / 7 = 28 and a right edge of 1 + 196 = 197.
    m_cellWidth = (width - 2 * m_gridRect.left) / 7;
    m_headerRect.right = m_headerRect.left + 7 * m_cellWidth;
    m_dayNameRect.right = m_dayNameRect.left + 7 * m_cellWidth;
    m_gridRect.right = m_gridRect.left + 7 * m_cellWidth;
    m_gridRect.bottom = height;
    m_cellHeight = (height - m_gridRect.top) / 6;
}

void MonthGrid::setMonth(int year, int month) {
    m_year = year;
    m_month = month;
}

bool MonthGrid::hasMonth() const {
    return m_month >= 1 && m_month <= 12 && m_year >= CalendarDate::MinYear;
}

int MonthGrid::DayCellLeft(int day) const {
    const QDate date = QDate(m_year, m_month, 1).addDays(day - 1);
    return m_cellWidth * (CalendarDate::WeekdayPosition(date, m_startOfWeek) - 1) + m_gridRect.left;
}

int MonthGrid::DayCellTop(int day) const {
    const int first = CalendarDate::WeekdayPosition(QDate(m_year, m_month, 1), m_startOfWeek);
    // If the 1st is at position 3, day 5 gives 6 / 7 = row 0 and day 6 gives 7 / 7 = row 1.
    return ((day + first - 2) / 7) * m_cellHeight + m_gridRect.top;
}

QRect MonthGrid::cellRect(int day) const {
    if (m_month < 1 || m_month > 12 || day < 1)
        return {};
    return QRect(DayCellLeft(day), DayCellTop(day), m_cellWidth, m_cellHeight);
}

MonthGrid::Rect MonthGrid::focusRect(int day) const {
    const QRect cell = cellRect(day);
    return {cell.left() + 1, cell.top() + 1, cell.left() + m_cellWidth - 1,
            cell.top() + m_cellHeight - 1};
}

QRect MonthGrid::gridArea() const {
    // QRect counts both corner points as inside, hence the - 1 on the exclusive edges.
    return QRect(QPoint(m_gridRect.left, m_gridRect.top),
                 QPoint(m_gridRect.right - 1, m_gridRect.bottom - 1));
}

QDate MonthGrid::CellDate(int row, int column) const {
    const QDate first(m_year, m_month, 1);
    const int position = CalendarDate::WeekdayPosition(first, m_startOfWeek);
    return first.addDays(column + 7 * row - (position - 1));
}

std::pair<int, int> MonthGrid::LeadingDays(int month, int year) const {
    const QDate first(year, month, 1);
    const int w = CalendarDate::WeekdayPosition(first, m_startOfWeek);
    if (w == 1)
        return {0, -1};
    // For a March that starts at position 4 after a 28-day February this gives (26, 28).
    return {first.addDays(-(w - 1)).day(), first.addDays(-1).day()};
}

void MonthGrid::HitTest(int X, int Y, int& Area, QDate& HitDate) const {
    // Only the right edge is tested here; a point left of the grid goes on and gets column -1 from
    // floorDiv.
    if (X > m_headerRect.right) {
        Area = AreaOutside;
    } else if (Y >= m_headerRect.top && Y <= m_headerRect.bottom) {
        Area = AreaHeader;
    } else if (Y >= m_dayNameRect.top && Y <= m_dayNameRect.bottom) {
        Area = AreaDayNames;
    } else if (Y >= m_gridRect.top && Y <= m_gridRect.bottom) {
        if (m_cellWidth == 0 || m_cellHeight == 0)
            throw ControlError(ControlError::DivisionByZero, QStringLiteral("Division by zero"),
                               ResLoader::errorSource());
        const int row = floorDiv(Y - m_gridRect.top, m_cellHeight);
        const int column = floorDiv(X - m_gridRect.left, m_cellWidth);
        Area = AreaDays;
        HitDate = CellDate(row, column);
    } else {
        Area = AreaOutside;
    }
}
