#pragma once

#include <QDate>
#include <QRect>
#include <utility>

// Where the calendar's three painted bands lie (header band, day-name row,
// day grid), where each day of the shown month sits in the 6 x 7 grid, which
// date each cell shows and what lies under a point. A plain value without a
// widget: the control keeps one and asks it, and tests can work out the
// geometry on their own. Every coordinate is in pixels of the control.
class MonthGrid {
public:
    // Areas reported by HitTest.
    enum HitArea { AreaHeader = 0, AreaDayNames = 1, AreaDays = 2, AreaOutside = 3 };

    // A band or cell: right and bottom are one past the last column and row
    // of its cells.
    struct Rect {
        int left = 0, top = 0, right = 0, bottom = 0;
    };

    // Fixes the heights of the header band and the day-name row once, when
    // the control is created: the header holds the month list, the day-name
    // row one line of text. The grid starts below them.
    void placeBands(int monthListHeight, int textHeight);
    // Fits the cells and the bands' right edges to a control of
    // width x height pixels; the spare pixels right of and below the cells
    // hold none.
    void resize(int width, int height);

    // The shown month, 0 until one is set.
    int year() const { return m_year; }
    int month() const { return m_month; }
    void setMonth(int year, int month);
    // True while a month within the calendar's years is shown.
    bool hasMonth() const;

    // The day of the week in the left-most column: 0 = the system's first
    // day of the week, 1 = Sunday ... 7 = Saturday.
    int startOfWeek() const { return m_startOfWeek; }
    void setStartOfWeek(int first) { m_startOfWeek = first; }

    int CellWidth() const { return m_cellWidth; }
    int CellHeight() const { return m_cellHeight; }
    Rect HeaderRect() const { return m_headerRect; }
    Rect DayNameRect() const { return m_dayNameRect; }
    Rect GridRect() const { return m_gridRect; }

    // Position of the cell of `day` of the shown month.
    int DayCellLeft(int day) const;
    int DayCellTop(int day) const;
    // The cell of `day` of the shown month; empty when no month is shown or
    // the day is below 1.
    QRect cellRect(int day) const;
    // The cell of `day` shrunk by one pixel on every side: where the focus
    // outline of the selected day goes.
    Rect focusRect(int day) const;
    // The whole grid band, the strip below the sixth row included.
    QRect gridArea() const;

    // The date shown at (row, column); row 0, column 0 is the first of the 42.
    QDate CellDate(int row, int column) const;
    // (first, last) day numbers of the previous month shown at the start of
    // row 0 for `month` of `year`; (0, -1) when the month starts in column 0.
    std::pair<int, int> LeadingDays(int month, int year) const;

    // The area under (X, Y) and, for AreaDays, the date of the cell there
    // (HitDate is left alone otherwise). A point on the edge shared by two
    // bands goes to the upper one. Throws ControlError DivisionByZero when
    // the cells have no size.
    void HitTest(int X, int Y, int& Area, QDate& HitDate) const;

private:
    int m_year = 0;
    int m_month = 0;
    int m_startOfWeek = 0;
    int m_cellWidth = 0;
    int m_cellHeight = 0;
    Rect m_headerRect;
    Rect m_dayNameRect;
    Rect m_gridRect;
};
