#include "tests/support/QtPrinters.h"
// The geometry of the bands and cells, worked out without a widget.
#include "calendar/ControlError.h"
#include "calendar/MonthGrid.h"

#include <gtest/gtest.h>

namespace {

// A grid laid out as a control of `width` x `height` pixels whose month list
// is 22 pixels high and whose text is 15 pixels high.
MonthGrid gridOf(int width, int height, int year, int month, int startOfWeek) {
    MonthGrid grid;
    grid.placeBands(22, 15);
    grid.resize(width, height);
    grid.setStartOfWeek(startOfWeek);
    grid.setMonth(year, month);
    return grid;
}

QRect cellAt(const MonthGrid& grid, int row, int column) {
    return QRect(column * grid.CellWidth() + grid.GridRect().left,
                 row * grid.CellHeight() + grid.GridRect().top, grid.CellWidth(),
                 grid.CellHeight());
}

} // namespace

TEST(MonthGrid, BandsAndCellsFollowTheControlsSize) {
    MonthGrid grid = gridOf(145, 180, 2009, 2, 1);
    EXPECT_EQ(grid.HeaderRect().left, 1);
    EXPECT_EQ(grid.HeaderRect().top, 1);
    EXPECT_EQ(grid.HeaderRect().bottom, 26);
    EXPECT_EQ(grid.DayNameRect().top, 26);
    EXPECT_EQ(grid.DayNameRect().bottom, 26 + 15 + 6);
    EXPECT_EQ(grid.GridRect().top, 47);
    // Whole sevenths of the width less the frame columns; the rest stays spare.
    EXPECT_EQ(grid.CellWidth(), 20);
    EXPECT_EQ(grid.HeaderRect().right, 141);
    EXPECT_EQ(grid.DayNameRect().right, 141);
    EXPECT_EQ(grid.GridRect().right, 141);
    EXPECT_EQ(grid.GridRect().bottom, 180);
    EXPECT_EQ(grid.CellHeight(), (180 - 47) / 6);
    EXPECT_EQ(grid.gridArea(), QRect(QPoint(1, 47), QPoint(140, 179)));

    // The bands keep their heights when the control grows.
    grid.resize(300, 400);
    EXPECT_EQ(grid.CellWidth(), 42);
    EXPECT_EQ(grid.CellHeight(), (400 - 47) / 6);
    EXPECT_EQ(grid.GridRect().top, 47);
}

TEST(MonthGrid, FirstRowsAndCellDatesFollowTheFirstDayOfTheWeek) {
    struct Case {
        const char* what;
        int year, month, startOfWeek;
        std::pair<int, int> leading; // previous month's days in row 0
        int firstColumn;             // of day 1
        QDate firstShown, lastShown;
    } cases[] = {
        // 1 February 2009 was a Sunday and the month has 28 days.
        {"starts in column 0", 2009, 2, 1, {0, -1}, 0, QDate(2009, 2, 1), QDate(2009, 3, 14)},
        // 1 August 2009 was a Saturday.
        {"starts in the last column",
         2009,
         8,
         1,
         {26, 31},
         6,
         QDate(2009, 7, 26),
         QDate(2009, 9, 5)},
        {"weeks from Monday", 2009, 2, 2, {26, 31}, 6, QDate(2009, 1, 26), QDate(2009, 3, 8)},
        // The pinned locale's weeks start on Sunday.
        {"the system's first day", 2009, 2, 0, {0, -1}, 0, QDate(2009, 2, 1), QDate(2009, 3, 14)},
        {"leap February from Saturday",
         2004,
         2,
         7,
         {31, 31},
         1,
         QDate(2004, 1, 31),
         QDate(2004, 3, 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MonthGrid grid = gridOf(210, 180, c.year, c.month, c.startOfWeek);
        EXPECT_EQ(grid.LeadingDays(c.month, c.year), c.leading);
        EXPECT_EQ(grid.cellRect(1), cellAt(grid, 0, c.firstColumn));
        EXPECT_EQ(grid.CellDate(0, 0), c.firstShown);
        EXPECT_EQ(grid.CellDate(5, 6), c.lastShown);
        // Every day of the month sits in the cell that shows its date.
        const QDate first(c.year, c.month, 1);
        for (int day = 1; day <= first.daysInMonth(); ++day) {
            const int row = (grid.DayCellTop(day) - grid.GridRect().top) / grid.CellHeight();
            const int column = (grid.DayCellLeft(day) - grid.GridRect().left) / grid.CellWidth();
            EXPECT_EQ(grid.CellDate(row, column), first.addDays(day - 1)) << day;
        }
    }
    // February 2009 from Sunday fills rows 0 to 3 exactly.
    const MonthGrid february = gridOf(210, 180, 2009, 2, 1);
    EXPECT_EQ(february.cellRect(28), cellAt(february, 3, 6));
    EXPECT_EQ(february.CellDate(4, 0), QDate(2009, 3, 1));
}

TEST(MonthGrid, SelectedCellAndItsFocusOutline) {
    const MonthGrid grid = gridOf(210, 180, 2009, 2, 1);
    const QRect cell = grid.cellRect(10); // Tuesday of the second week
    EXPECT_EQ(cell, cellAt(grid, 1, 2));
    const MonthGrid::Rect focus = grid.focusRect(10);
    EXPECT_EQ(focus.left, cell.left() + 1);
    EXPECT_EQ(focus.top, cell.top() + 1);
    EXPECT_EQ(focus.right, cell.left() + grid.CellWidth() - 1);
    EXPECT_EQ(focus.bottom, cell.top() + grid.CellHeight() - 1);

    // Without a shown month, or for day numbers below 1, there is no cell.
    EXPECT_TRUE(grid.cellRect(0).isNull());
    EXPECT_TRUE(MonthGrid().cellRect(10).isNull());
    EXPECT_FALSE(MonthGrid().hasMonth());
    EXPECT_TRUE(grid.hasMonth());
}

TEST(MonthGrid, HitTestAreasAndEdges) {
    const MonthGrid grid = gridOf(210, 180, 2009, 2, 1);
    const MonthGrid::Rect header = grid.HeaderRect();
    const MonthGrid::Rect names = grid.DayNameRect();
    const MonthGrid::Rect days = grid.GridRect();
    int area = -1;
    QDate hit;
    grid.HitTest(header.right + 1, 50, area, hit);
    EXPECT_EQ(area, MonthGrid::AreaOutside);
    EXPECT_FALSE(hit.isValid()); // written only for days
    // Edges shared by two bands go to the upper one.
    grid.HitTest(20, header.bottom, area, hit);
    EXPECT_EQ(area, MonthGrid::AreaHeader);
    grid.HitTest(20, names.bottom, area, hit);
    EXPECT_EQ(area, MonthGrid::AreaDayNames);
    grid.HitTest(days.left, days.top + 1, area, hit);
    EXPECT_EQ(area, MonthGrid::AreaDays);
    EXPECT_EQ(hit, QDate(2009, 2, 1));
    // The first pixel of a cell belongs to it, the pixel before to its neighbour.
    const QRect cell18 = grid.cellRect(18);
    grid.HitTest(cell18.left(), cell18.top(), area, hit);
    EXPECT_EQ(hit, QDate(2009, 2, 18));
    grid.HitTest(cell18.left() - 1, cell18.top() - 1, area, hit);
    EXPECT_EQ(hit, QDate(2009, 2, 10));
    // The frame column left of the grid gives the day before the row's first cell.
    grid.HitTest(0, days.top + grid.CellHeight(), area, hit);
    EXPECT_EQ(hit, QDate(2009, 2, 7));
    // The strip below the sixth row gives a seventh row.
    const int strip = days.top + 6 * grid.CellHeight();
    ASSERT_LE(strip, days.bottom);
    grid.HitTest(days.left, strip, area, hit);
    EXPECT_EQ(hit, QDate(2009, 3, 15));
    grid.HitTest(20, days.bottom + 1, area, hit);
    EXPECT_EQ(area, MonthGrid::AreaOutside);

    // Cells without size cannot be told apart.
    const MonthGrid narrow = gridOf(5, 300, 2009, 2, 1);
    try {
        narrow.HitTest(0, narrow.GridRect().top + 2, area, hit);
        ADD_FAILURE() << "no error";
    } catch (const ControlError& error) {
        EXPECT_EQ(error.number(), ControlError::DivisionByZero);
    }
}
