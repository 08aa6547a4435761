#include "tests/support/QtPrinters.h"
// Layout and painting, read from the pixels of the control's screen.
#include "tests/calendar/CalendarFixture.h"

#include "platform/gdi/SystemColors.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPaintEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>

namespace {

constexpr ColorRef kAmbient = GdiColor::rgb(10, 200, 30);
constexpr ColorRef kRed = GdiColor::rgb(255, 0, 0);

ColorRef face() {
    return SystemColors::getSysColor(GdiColor::ButtonFace);
}
ColorRef highlight() {
    return SystemColors::getSysColor(GdiColor::ButtonHighlight);
}
ColorRef shadow() {
    return SystemColors::getSysColor(GdiColor::ButtonShadow);
}

// The pixels a line edit has for its text, as it lays the text out: the
// style's contents rectangle, less the text margins and the two pixels the
// line edit keeps between them and the text on either side.
int textRoom(const QLineEdit* box) {
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->rect();
    option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = box->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, box)
                               .marginsRemoved(box->textMargins());
    return contents.width() - 2 * 2;
}

} // namespace

class Paint : public CalendarFixture {
protected:
    void SetUp() override {
        CalendarFixture::SetUp();
        QPalette palette = m_window->palette();
        palette.setColor(QPalette::Window, GdiColor::toQColor(kAmbient));
        m_window->setPalette(palette);
        cal->setDayColor(kRed);
        cal->setStartOfWeek(1);
    }

    // Ink inside a cell (its bevel left out): red text pixels and grey ones.
    struct Ink {
        int red = 0;
        int grey = 0;
    };
    Ink inkIn(const QRect& cell) const {
        Ink ink;
        const QRect inner = cell.adjusted(2, 2, -2, -2);
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int x = inner.left(); x <= inner.right(); ++x) {
                const ColorRef c = pixel(x, y);
                const int r = GdiColor::red(c), g = GdiColor::green(c), b = GdiColor::blue(c);
                if (r > g + 60 && r > b + 60)
                    ++ink.red;
                else if (r == g && g == b && r <= 170)
                    ++ink.grey;
            }
        return ink;
    }
    QRect gridCell(int row, int column) const {
        return QRect(column * cal->CellWidth() + cal->GridRect().left,
                     row * cal->CellHeight() + cal->GridRect().top, cal->CellWidth(),
                     cal->CellHeight());
    }
    void expectRaised(const QRect& cell) const {
        EXPECT_EQ(pixel(cell.left(), cell.top()), highlight());
        EXPECT_EQ(pixel(cell.right(), cell.top() + 2), shadow());
        EXPECT_EQ(pixel(cell.left() + 2, cell.bottom()), shadow());
        EXPECT_EQ(pixel(cell.left() + 1, cell.top() + 1), face());
    }
    void expectSelected(const QRect& cell) const {
        EXPECT_EQ(pixel(cell.left(), cell.top() + 2), 0u);
        EXPECT_EQ(pixel(cell.right(), cell.top() + 2), highlight());
        EXPECT_EQ(pixel(cell.left() + 2, cell.bottom()), highlight());
        EXPECT_EQ(pixel(cell.left() + 1, cell.top() + 1), face() ^ 0x00FFFFFFu);
    }
};

TEST_F(Paint, CellsTakeWholeSeventhsAndSpareColumnsShowTheBackground) {
    cal->resize(145, 180);
    select(QDate(2009, 2, 10));
    showAndActivate();
    EXPECT_EQ(cal->CellWidth(), 20);
    EXPECT_EQ(cal->HeaderRect().right, 141);
    EXPECT_EQ(cal->GridRect().right, 141);
    EXPECT_EQ(cal->CellHeight(), (180 - cal->GridRect().top) / 6);
    const int y = cal->GridRect().top + 5;
    EXPECT_EQ(pixel(0, y), 0u);   // frame line at the left
    EXPECT_EQ(pixel(141, y), 0u); // and at the right
    for (int x = 142; x < 145; ++x)
        EXPECT_EQ(pixel(x, y), kAmbient) << x;
    // Below the sixth row: the frame's bottom line, then background.
    const int rowsEnd = cal->GridRect().top + 6 * cal->CellHeight();
    EXPECT_EQ(pixel(30, rowsEnd), 0u);
    if (rowsEnd + 1 < 180) {
        EXPECT_EQ(pixel(30, rowsEnd + 1), kAmbient);
    }
    // Black lines between the bands.
    EXPECT_EQ(pixel(30, cal->DayNameRect().top), 0u);
    EXPECT_EQ(pixel(30, cal->GridRect().top - 1), 0u);
}

TEST_F(Paint, MonthFromTheFirstColumnIsFollowedByGreyDaysOfTheNextMonth) {
    select(QDate(2009, 2, 10));
    showAndActivate();
    EXPECT_EQ(cal->LeadingDays(2, 2009), std::make_pair(0, -1));
    EXPECT_EQ(cellOf(1), gridCell(0, 0));
    EXPECT_EQ(cellOf(28), gridCell(3, 6));
    EXPECT_EQ(cal->CellDate(4, 0), QDate(2009, 3, 1));
    EXPECT_EQ(cal->CellDate(5, 6), QDate(2009, 3, 14));
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 7; ++column) {
            const QRect cell = gridCell(row, column);
            if (cell == cellOf(10)) {
                expectSelected(cell);
                continue;
            }
            expectRaised(cell);
            const Ink ink = inkIn(cell);
            if (row < 4) {
                EXPECT_GT(ink.red, 0) << row << "," << column;
            } else {
                EXPECT_EQ(ink.red, 0) << row << "," << column;
                EXPECT_GT(ink.grey, 0) << row << "," << column;
            }
        }
}

TEST_F(Paint, MonthStartingInTheLastColumn) {
    select(QDate(2009, 8, 20)); // 1 August 2009 was a Saturday
    showAndActivate();
    EXPECT_EQ(cal->LeadingDays(8, 2009), std::make_pair(26, 31));
    EXPECT_EQ(cellOf(1), gridCell(0, 6));
    EXPECT_EQ(cal->CellDate(0, 0), QDate(2009, 7, 26));
    for (int column = 0; column < 6; ++column) {
        const Ink ink = inkIn(gridCell(0, column));
        EXPECT_EQ(ink.red, 0) << column;
        EXPECT_GT(ink.grey, 0) << column;
    }
    EXPECT_GT(inkIn(gridCell(0, 6)).red, 0);
    expectSelected(cellOf(20));
}

TEST_F(Paint, StartOfWeekMovesTheDaysOfTheShownMonth) {
    // The placement for each first day of the week is the grid's
    // (MonthGridTest); the property reaches the control's grid.
    select(QDate(2009, 2, 10));
    cal->setStartOfWeek(2); // Monday
    EXPECT_EQ(cal->CellDate(0, 0), QDate(2009, 1, 26));
    EXPECT_EQ(cal->DayCellLeft(2), cal->GridRect().left); // 2 February 2009, a Monday
    EXPECT_EQ(cellOf(1), gridCell(0, 6));
    cal->setStartOfWeek(0); // the system's: Sunday in the pinned locale
    EXPECT_EQ(cellOf(1), gridCell(0, 0));
}

TEST_F(Paint, DayChangeWithinTheMonthRepaintsOnlyTheTwoCells) {
    select(QDate(2009, 2, 10));
    showAndActivate();
    cal->findChild<QLineEdit*>("ctlFocus")->setFocus();
    QCoreApplication::processEvents();
    // Day 20's look changes in the state only; a full paint would show it.
    cal->setDayBold(20, true);
    const QImage before = cal->screen().copy();
    cal->setDay(12);
    const QImage after = cal->screen().copy();
    const QRegion cells = QRegion(cellOf(10)) + cellOf(12);
    int changedIn10 = 0, changedIn12 = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            if (before.pixel(x, y) == after.pixel(x, y))
                continue;
            ASSERT_TRUE(cells.contains(QPoint(x, y))) << x << "," << y;
            (cellOf(10).contains(x, y) ? changedIn10 : changedIn12)++;
        }
    EXPECT_GT(changedIn10, 0);
    EXPECT_GT(changedIn12, 0);
    expectRaised(cellOf(10));
    // The focus outline moved into the new cell, one pixel inside it.
    const QRect cell12 = cellOf(12);
    int doubleInverted = 0; // outline dots on the inverted face show the face colour again
    for (int x = cell12.left() + 1; x < cell12.right(); ++x)
        doubleInverted += pixel(x, cell12.top() + 1) == face() ? 1 : 0;
    EXPECT_GE(doubleInverted, (cell12.width() - 2) / 2 - 1);
    EXPECT_EQ(cal->FocusRect().left, cell12.left() + 1);
    EXPECT_EQ(cal->FocusRect().bottom, cell12.top() + cal->CellHeight() - 1);

    // A full repaint does show day 20 in bold.
    const QImage beforeRefresh = cal->screen().copy();
    cal->Refresh();
    cal->repaint();
    EXPECT_NE(beforeRefresh.copy(cellOf(20)), cal->screen().copy(cellOf(20)));
}

TEST_F(Paint, MonthChangeRepaintsTheGridAndTheControls) {
    select(QDate(2009, 2, 10));
    showAndActivate();
    cal->setMonth(8);
    expectSelected(cellOf(10));
    expectRaised(gridCell(0, 0));
    EXPECT_GT(inkIn(cellOf(1)).red, 0);
    EXPECT_EQ(inkIn(gridCell(0, 0)).red, 0);
}

namespace {

// Collects the areas of the window that paint events showed.
class PaintSpy : public QObject {
public:
    QRegion shown;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            shown += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

} // namespace

TEST_F(Paint, MonthChangeShowsTheNewReadOnlyLabelsOnTheWindow) {
    select(QDate(2009, 2, 10));
    cal->setMonthReadOnly(true);
    cal->setYearReadOnly(true);
    showAndActivate();
    PaintSpy spy;
    cal->installEventFilter(&spy);
    cal->findChild<QToolButton*>("btnPrev")->click();
    QCoreApplication::processEvents();
    // The painted labels in the header changed along with the grid.
    const QRect month = cal->findChild<QComboBox*>("cbxMonth")->geometry();
    const QRect year = cal->findChild<QLineEdit*>("txtYear")->geometry();
    EXPECT_TRUE((QRegion(month) - spy.shown).isEmpty());
    EXPECT_TRUE((QRegion(year) - spy.shown).isEmpty());
}

TEST_F(Paint, FocusOutlineIsInvertedDotsThatAFocusLossRemoves) {
    select(QDate(2009, 2, 10));
    showAndActivate();
    const QImage unfocused = cal->screen().copy();
    cal->findChild<QLineEdit*>("ctlFocus")->setFocus();
    QCoreApplication::processEvents();
    const auto focus = cal->FocusRect();
    const QRect outline(QPoint(focus.left, focus.top), QPoint(focus.right - 1, focus.bottom - 1));
    int inverted = 0;
    for (int y = 0; y < unfocused.height(); ++y)
        for (int x = 0; x < unfocused.width(); ++x) {
            const QRgb was = unfocused.pixel(x, y);
            const QRgb now = cal->screen().pixel(x, y);
            if (was == now)
                continue;
            const bool onBorder =
                outline.contains(x, y) && !outline.adjusted(1, 1, -1, -1).contains(x, y);
            ASSERT_TRUE(onBorder) << x << "," << y;
            EXPECT_EQ(now & 0x00FFFFFFu, (was ^ 0x00FFFFFFu) & 0x00FFFFFFu);
            ++inverted;
        }
    // Every other pixel of the border.
    const int border = 2 * outline.width() + 2 * (outline.height() - 2);
    EXPECT_GE(inverted, border / 2 - 1);
    EXPECT_LE(inverted, border / 2 + 1);

    cal->findChild<QLineEdit*>("txtYear")->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(cal->screen() == unfocused);
}

TEST_F(Paint, DateSetWhileHiddenIsPaintedWholeWhenShown) {
    select(QDate(2009, 2, 10));
    cal->setDay(12); // not visible: no paint can happen now
    showAndActivate();
    EXPECT_EQ(pixel(0, 0), 0u);
    expectSelected(cellOf(12));
    expectRaised(cellOf(10));
    expectRaised(gridCell(5, 6));
}

TEST_F(Paint, HeaderFitTestHidesMonthListAndYearBox) {
    auto* month = cal->findChild<QComboBox*>("cbxMonth");
    auto* year = cal->findChild<QLineEdit*>("txtYear");
    auto* next = cal->findChild<QToolButton*>("btnNext");
    select(QDate(2009, 2, 10));
    showAndActivate();
    cal->resize(210, 180); // header 203 pixels wide
    EXPECT_FALSE(month->isHidden());
    EXPECT_FALSE(year->isHidden());
    EXPECT_EQ(next->x(), cal->HeaderRect().right - next->width());
    EXPECT_EQ(month->x(), cal->findChild<QToolButton*>("btnPrev")->width() + 1 + 2);
    EXPECT_EQ(year->x(), next->x() - year->width() - 2);
    EXPECT_EQ(month->x() + month->width(), year->x());

    // The buttons, the year box and 10 pixels need the header's whole width:
    // too narrow. One cell column more makes room.
    const int needed =
        cal->findChild<QToolButton*>("btnPrev")->width() + next->width() + year->width() + 10;
    cal->resize(7 * (needed / 7) + 2, 180);
    EXPECT_LE(cal->HeaderRect().right - cal->HeaderRect().left, needed);
    EXPECT_TRUE(month->isHidden());
    EXPECT_TRUE(year->isHidden());
    cal->resize(7 * (needed / 7 + 1) + 2, 180);
    EXPECT_GT(cal->HeaderRect().right - cal->HeaderRect().left, needed);
    EXPECT_FALSE(month->isHidden());
    EXPECT_FALSE(year->isHidden());
    cal->resize(7 * (needed / 7) + 2, 180);
    EXPECT_TRUE(year->isHidden());

    cal->setShowIterrationButtons(false); // without buttons there is no test
    EXPECT_FALSE(month->isHidden());
    EXPECT_FALSE(year->isHidden());
    EXPECT_EQ(month->x(), 3);
    EXPECT_EQ(year->x(), cal->HeaderRect().right - year->width() - 2);
}

TEST_F(Paint, YearBoxHoldsAFourDigitYearInTheDesktopsFont) {
    auto* year = cal->findChild<QLineEdit*>("txtYear");
    auto* month = cal->findChild<QComboBox*>("cbxMonth");
    auto* next = cal->findChild<QToolButton*>("btnNext");
    select(QDate(2024, 2, 10));
    showAndActivate();
    // The line edit scrolls its text unless it has one column more than the
    // text's width, for the cursor.
    EXPECT_GT(textRoom(year), QFontMetrics(year->font()).horizontalAdvance("8888"));
    EXPECT_EQ(year->text(), "2024");

    // A larger font on the form: the box grows with it, and the header's
    // rule holds (the month list ends where the year box begins, 2 pixels
    // before the next-month button).
    QFont larger = m_window->font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    m_window->setFont(larger);
    QCoreApplication::processEvents();
    ASSERT_EQ(year->font(), larger);
    EXPECT_GT(textRoom(year), QFontMetrics(larger).horizontalAdvance("8888"));
    EXPECT_FALSE(year->isHidden());
    EXPECT_EQ(year->x(), next->x() - year->width() - 2);
    EXPECT_EQ(month->x() + month->width(), year->x());
}

TEST_F(Paint, ReadOnlyMonthIsASunkenLabelOnePixelNarrowerThanTheList) {
    select(QDate(2009, 2, 10));
    cal->setMonthReadOnly(true);
    showAndActivate();
    const QRect list = cal->findChild<QComboBox*>("cbxMonth")->geometry();
    EXPECT_EQ(pixel(list.left(), list.top() + 2), shadow());
    EXPECT_EQ(pixel(list.left() + 2, list.top()), shadow());
    EXPECT_EQ(pixel(list.right() - 1, list.top() + 2), highlight());
    EXPECT_EQ(pixel(list.left() + 2, list.bottom()), highlight());
    EXPECT_NE(pixel(list.right(), list.top() + 2), highlight());
}

TEST_F(Paint, DayOverridesStayInTheShownMonthAndLeaveTheFontAlone) {
    auto font = std::make_shared<StdFont>();
    cal->setDayFont(font);
    select(QDate(2009, 2, 10));
    showAndActivate();
    const QImage plain = cal->screen().copy();
    cal->setDayBold(28, true);
    cal->setDayItalic(28, true);
    cal->setDayBold(1, true); // also the number of the grey 1 March
    cal->Refresh();
    cal->repaint();
    EXPECT_NE(plain.copy(cellOf(28)), cal->screen().copy(cellOf(28)));
    EXPECT_NE(plain.copy(cellOf(1)), cal->screen().copy(cellOf(1)));
    // Grey days after the month are drawn in the plain font.
    for (int column = 0; column < 7; ++column)
        EXPECT_EQ(plain.copy(gridCell(4, column)), cal->screen().copy(gridCell(4, column)))
            << column;
    EXPECT_FALSE(font->bold());
    EXPECT_FALSE(font->italic());
    EXPECT_EQ(cal->DayFont(), font);
}
