/*
 * Sends simulated keys, mouse clicks, typed years and list choices to the calendar and its inner
 * widgets, then checks the selected date, what the widgets show and which events came in which
 * order. A test picks its start date with select(), which also empties the recorded events, so the
 * list holds only what the test itself caused. Tests with several steps clear the list between
 * them or count on the events adding up. The window has to be shown and active first, because key
 * input and focus checks depend on it.
 */
#include "tests/support/QtPrinters.h"
// Mouse, keyboard, month list, year box and month buttons.
#include "tests/calendar/CalendarFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

// Adds pointers to the calendar's inner widgets, so that input can go to the very widget a user
// would reach. They are looked up by object name, and findChild gives null for an unknown name, so
// renaming a child of the calendar breaks these tests.
class Input : public CalendarFixture {
protected:
    void SetUp() override {
        CalendarFixture::SetUp();
        // Fixes Sunday as the first column, where 0 would take it from the locale. The hit test
        // below relies on it: 1 February 2009, a Sunday, must sit in the first cell.
        cal->setStartOfWeek(1);
        // An ASSERT inside this helper leaves only the helper, so the lookups below still run;
        // googletest then skips the test body because SetUp had a fatal failure.
        showAndActivate();
        focusHolder = cal->findChild<QLineEdit*>("ctlFocus");
        months = cal->findChild<QComboBox*>("cbxMonth");
        year = cal->findChild<QLineEdit*>("txtYear");
        prev = cal->findChild<QToolButton*>("btnPrev");
        next = cal->findChild<QToolButton*>("btnNext");
    }

    // Searches the six by seven grid through CellDate, so grey days of the neighbouring months are
    // found too. With February 2009 shown, 17 February is row 2, column 2, and the point lies two
    // cell widths and a half from the grid's left edge. The result is in the calendar's own
    // coordinates, as mouseClick needs.
    QPoint centreOf(const QDate& shown) const {
        // The cell of a date in the shown grid.
        for (int row = 0; row < 6; ++row)
            for (int column = 0; column < 7; ++column)
                if (cal->CellDate(row, column) == shown)
                    return QPoint(
                        column * cal->CellWidth() + cal->GridRect().left + cal->CellWidth() / 2,
                        row * cal->CellHeight() + cal->GridRect().top + cal->CellHeight() / 2);
        // This failure does not stop the test, which goes on with the point (0, 0).
        ADD_FAILURE() << "date not shown";
        return {};
    }

    // Imitates a user's choice. QComboBox emits activated only for user interaction, so
    // setCurrentIndex alone would not reach a handler of that signal. The index counts from 0: 1
    // is February.
    void chooseMonth(int index) {
        months->setCurrentIndex(index);
        emit months->activated(index);
    }

    // Set in SetUp and owned by the calendar; never delete them here.
    QLineEdit* focusHolder = nullptr;
    QComboBox* months = nullptr;
    QLineEdit* year = nullptr;
    QToolButton* prev = nullptr;
    QToolButton* next = nullptr;
};

// Left and Right step by a day, with Ctrl by a year and with Shift by a month; Shift wins when
// both are held, and Alt is ignored. Up and Down step by a week whatever modifier the rows use.
// Home and End go to the ends of the month, or of the year with Ctrl, and the page keys do
// nothing.
TEST_F(Input, KeysStepTheDate) {
    struct Case {
        QDate from;
        int key;
        Qt::KeyboardModifiers modifiers;
        QDate to;
    } cases[] = {
        {QDate(2001, 3, 1), Qt::Key_Left, Qt::NoModifier, QDate(2001, 2, 28)},
        {QDate(2001, 2, 28), Qt::Key_Right, Qt::NoModifier, QDate(2001, 3, 1)},
        {QDate(2009, 1, 3), Qt::Key_Up, Qt::NoModifier, QDate(2008, 12, 27)},
        {QDate(2009, 1, 3), Qt::Key_Up, Qt::ShiftModifier, QDate(2008, 12, 27)},
        {QDate(2008, 12, 27), Qt::Key_Down, Qt::ControlModifier, QDate(2009, 1, 3)},
        {QDate(2000, 2, 29), Qt::Key_Left, Qt::ControlModifier, QDate(1999, 2, 28)},
        {QDate(2009, 1, 31), Qt::Key_Right, Qt::ShiftModifier, QDate(2009, 2, 28)},
        {QDate(2009, 1, 31), Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier,
         QDate(2009, 2, 28)},
        {QDate(2009, 3, 31), Qt::Key_Left, Qt::ShiftModifier, QDate(2009, 2, 28)},
        {QDate(2009, 5, 20), Qt::Key_Left, Qt::AltModifier, QDate(2009, 5, 19)},
        {QDate(2009, 5, 20), Qt::Key_Home, Qt::NoModifier, QDate(2009, 5, 1)},
        {QDate(2009, 5, 20), Qt::Key_Home, Qt::ShiftModifier, QDate(2009, 5, 1)},
        {QDate(2009, 5, 20), Qt::Key_End, Qt::NoModifier, QDate(2009, 5, 31)},
        {QDate(2009, 5, 20), Qt::Key_Home, Qt::ControlModifier, QDate(2009, 1, 1)},
        {QDate(2009, 5, 20), Qt::Key_End, Qt::ControlModifier, QDate(2009, 12, 31)},
        {QDate(2009, 5, 20), Qt::Key_PageUp, Qt::NoModifier, QDate(2009, 5, 20)},
        {QDate(2009, 5, 20), Qt::Key_PageDown, Qt::NoModifier, QDate(2009, 5, 20)},
    };
    for (const auto& c : cases) {
        // Every row starts from its own date, so the rows can be reordered or extended freely.
        select(c.from);
        QTest::keyClick(focusHolder, static_cast<Qt::Key>(c.key), c.modifiers);
        EXPECT_EQ(cal->Value(), c.to) << c.from.toString().toStdString() << " key " << c.key;
        // The list counts months from 0 and QDate from 1, hence the subtraction.
        EXPECT_EQ(months->currentIndex(), c.to.month() - 1);
        EXPECT_EQ(year->text(), QString::number(c.to.year()));
    }
}

// From 31 December 9999 a year, a day and a month forward would all land in year 10000. These
// steps are dropped before WillChangeDate, and only the button leaves a Click. From 1 January 100,
// a week back would be 25 December 99, below the lowest year.
TEST_F(Input, StepsBeyondTheCalendarsYearsChangeNothing) {
    select(QDate(9999, 12, 31));
    QTest::keyClick(focusHolder, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(focusHolder, Qt::Key_Right);
    next->click();
    EXPECT_EQ(cal->Value(), QDate(9999, 12, 31));
    EXPECT_EQ(eventNames(), (std::vector<QString>{"Click"}));
    select(QDate(100, 1, 1));
    QTest::keyClick(focusHolder, Qt::Key_Up);
    EXPECT_EQ(cal->Value(), QDate(100, 1, 1));
    EXPECT_TRUE(events.empty());
}

TEST_F(Input, LockedRefusesKeysAndClicks) {
    select(QDate(2009, 5, 20));
    cal->setLocked(true);
    QTest::keyClick(focusHolder, Qt::Key_Left);
    QTest::keyClick(focusHolder, Qt::Key_End, Qt::ControlModifier);
    QTest::mouseClick(cal, Qt::LeftButton, {}, centreOf(QDate(2009, 5, 5)));
    EXPECT_EQ(cal->Value(), QDate(2009, 5, 20));
    // The one Click comes from the mouse: locking blocks the date change but not the report of the
    // click, while refused keys raise nothing.
    EXPECT_EQ(eventNames(), (std::vector<QString>{"Click"}));
    // The host can still set the date.
    cal->setDay(3);
    EXPECT_EQ(cal->Day(), 3);
}

TEST_F(Input, ClickOnADaySelectsItAndFocusesTheGrid) {
    select(QDate(2009, 2, 10));
    QTest::mouseClick(cal, Qt::LeftButton, {}, centreOf(QDate(2009, 2, 17)));
    EXPECT_EQ(cal->Value(), QDate(2009, 2, 17));
    // Click comes last, so its handler already finds the new date.
    EXPECT_EQ(eventNames(), (std::vector<QString>{"WillChangeDate", "DateChange", "Click"}));
    EXPECT_TRUE(focusHolder->hasFocus());

    // The right button selects as the left one does; a grey day moves the month.
    events.clear();
    // February 2009 fills rows 0 to 3 exactly, so 5 March is a grey day in row 4, column 4.
    QTest::mouseClick(cal, Qt::RightButton, {}, centreOf(QDate(2009, 3, 5)));
    EXPECT_EQ(cal->Value(), QDate(2009, 3, 5));
    EXPECT_EQ(months->currentIndex(), 2);

    // The selected day: no date events, but Click.
    events.clear();
    QTest::mouseClick(cal, Qt::LeftButton, {}, centreOf(QDate(2009, 3, 5)));
    EXPECT_EQ(eventNames(), (std::vector<QString>{"Click"}));

    // The header bar and the day names change nothing.
    events.clear();
    QTest::mouseClick(cal, Qt::LeftButton, {}, QPoint(cal->width() / 2, cal->HeaderRect().top + 1));
    QTest::mouseClick(cal, Qt::LeftButton, {}, QPoint(30, cal->DayNameRect().top + 3));
    EXPECT_EQ(eventNames(), (std::vector<QString>{"Click", "Click"}));
    EXPECT_EQ(cal->Value(), QDate(2009, 3, 5));
}

// Guards the rounding from pixel to cell. One pixel up and left of the corner of 18 lies the cell
// one row up and one column back, which is 18 - 7 - 1 = 10.
TEST_F(Input, FirstPixelOfACellBelongsToIt) {
    select(QDate(2009, 2, 10));
    const QRect cell(cal->DayCellLeft(18), cal->DayCellTop(18), cal->CellWidth(),
                     cal->CellHeight());
    QTest::mouseClick(cal, Qt::LeftButton, {}, cell.topLeft());
    EXPECT_EQ(cal->Value(), QDate(2009, 2, 18));
    QTest::mouseClick(cal, Qt::LeftButton, {}, cell.topLeft() - QPoint(1, 1));
    EXPECT_EQ(cal->Value(), QDate(2009, 2, 10));
}

TEST_F(Input, DoubleClickRaisesDblClick) {
    select(QDate(2009, 2, 10));
    const QPoint at = centreOf(QDate(2009, 2, 12));
    QTest::mouseClick(cal, Qt::LeftButton, {}, at);
    QTest::mouseDClick(cal, Qt::LeftButton, {}, at);
    const auto names = eventNames();
    // Only DblClick is counted. How many Click events accompany it is left open, but DblClick has
    // to be the last.
    EXPECT_EQ(std::count(names.begin(), names.end(), "DblClick"), 1);
    EXPECT_EQ(names.back(), "DblClick");
    EXPECT_EQ(cal->Value(), QDate(2009, 2, 12));
}

TEST_F(Input, HitTestAnswersForTheShownMonthAndAControlWithoutCellsIgnoresClicks) {
    // The edges of the areas are the grid's (MonthGridTest); the control
    // answers with its own layout and month.
    select(QDate(2009, 2, 10));
    int area = -1;
    QDate hit;
    // One pixel past the right or bottom edge is outside, while the bottom coordinate itself still
    // belongs to the header or the day names.
    cal->HitTest(cal->HeaderRect().right + 1, 50, area, hit);
    EXPECT_EQ(area, Calendar::AreaOutside);
    cal->HitTest(20, cal->HeaderRect().bottom, area, hit);
    EXPECT_EQ(area, Calendar::AreaHeader);
    cal->HitTest(20, cal->DayNameRect().bottom, area, hit);
    EXPECT_EQ(area, Calendar::AreaDayNames);
    cal->HitTest(cal->GridRect().left, cal->GridRect().top + 1, area, hit);
    EXPECT_EQ(area, Calendar::AreaDays);
    EXPECT_EQ(hit, QDate(2009, 2, 1));
    cal->HitTest(20, cal->GridRect().bottom + 1, area, hit);
    EXPECT_EQ(area, Calendar::AreaOutside);

    cal->resize(5, 300); // no room for a cell
    QCoreApplication::processEvents();
    // The same point is tried twice: a direct HitTest reports the zero cell size as an error, but
    // a mouse click there must swallow it, since no caller could catch it.
    EXPECT_EQ(expectError([&] { cal->HitTest(0, cal->GridRect().top + 2, area, hit); }).number(),
              ControlError::DivisionByZero);
    QTest::mouseClick(cal, Qt::LeftButton, {}, QPoint(0, cal->GridRect().top + 2)); // ignored
    EXPECT_EQ(cal->Value(), QDate(2009, 2, 10));
}

TEST_F(Input, MonthChosenInTheList) {
    select(QDate(2009, 1, 31));
    chooseMonth(1);
    // February has no 31st, so the day is limited to 28.
    EXPECT_EQ(cal->Value(), QDate(2009, 2, 28));
    EXPECT_EQ(eventNames(), (std::vector<QString>{"WillChangeDate", "DateChange", "Click"}));

    // Locked: the list snaps back, the date events come with equal dates.
    cal->setLocked(true);
    events.clear();
    chooseMonth(6);
    EXPECT_EQ(months->currentIndex(), 1);
    EXPECT_EQ(cal->Value(), QDate(2009, 2, 28));
    // An ASSERT, because the next line indexes into the events.
    ASSERT_EQ(eventNames(), (std::vector<QString>{"WillChangeDate", "DateChange", "Click"}));
    EXPECT_EQ(events[1].first, events[1].second);

    // Cancelled: the list is put back to the selected month.
    cal->setLocked(false);
    // The flag stays on until a test resets it. Click still follows a cancelled choice.
    cancelNext = true;
    events.clear();
    chooseMonth(8);
    EXPECT_EQ(months->currentIndex(), 1);
    EXPECT_EQ(cal->Month(), 2);
    EXPECT_EQ(eventNames(), (std::vector<QString>{"WillChangeDate", "Click"}));
}

TEST_F(Input, YearTypedInTheBox) {
    select(QDate(2003, 5, 31));
    year->setFocus();
    QCoreApplication::processEvents();
    // Gaining the focus selects the whole year, so the typed digits replace it instead of being
    // added to it.
    EXPECT_EQ(year->selectedText(), "2003");
    QTest::keyClicks(year, "2004");
    QTest::keyClick(year, Qt::Key_Return);
    EXPECT_EQ(cal->Value(), QDate(2004, 5, 31));
    EXPECT_EQ(year->text(), "2004");

    // Leaving the box with another year.
    select(QDate(2004, 2, 29));
    year->setFocus();
    // Selects explicitly, so that typing replaces the year even if the box already had the focus
    // and setFocus did nothing.
    year->selectAll();
    QTest::keyClicks(year, "2003");
    // Moving the focus within the window enters the year just as Return does; 29 February becomes
    // 28 because 2003 is no leap year.
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(cal->Value(), QDate(2003, 2, 28));

    // Leaving it with the same year changes nothing.
    events.clear();
    year->setFocus();
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(events.empty());

    // A year the calendar cannot show is put back.
    year->setFocus();
    year->selectAll();
    // 99 is just below the lowest year, 100, and is refused before any announcement.
    QTest::keyClicks(year, "99");
    QTest::keyClick(year, Qt::Key_Enter);
    EXPECT_EQ(year->text(), "2003");
    EXPECT_EQ(cal->Year(), 2003);
    EXPECT_TRUE(events.empty());

    // A cancelled year is put back too.
    cancelNext = true;
    year->selectAll();
    QTest::keyClicks(year, "1990");
    QTest::keyClick(year, Qt::Key_Return);
    EXPECT_EQ(year->text(), "2003");
    // Neither DateChange nor Click follows: entering a year by key is not a click.
    EXPECT_EQ(eventNames(), (std::vector<QString>{"WillChangeDate"}));
}

// The box loses the focus here too, but because the window is deactivated, and that must not count
// as leaving the box.
TEST_F(Input, SwitchingToAnotherWindowDoesNotEnterTheYearBeingTyped) {
    select(QDate(2003, 5, 31));
    year->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClicks(year, "2004");
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(cal->Year(), 2003);

    // Back in the calendar's window the box still holds the typed year, not
    // selected; leaving the box then enters it.
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    EXPECT_TRUE(year->hasFocus());
    EXPECT_EQ(year->text(), "2004");
    EXPECT_FALSE(year->hasSelectedText());
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(cal->Value(), QDate(2004, 5, 31));
}

TEST_F(Input, YearBoxClickRaisesClick) {
    select(QDate(2003, 5, 31));
    QTest::mouseClick(year, Qt::LeftButton);
    EXPECT_EQ(eventNames(), (std::vector<QString>{"Click"}));
    // A double click, delivered as the window system delivers it, is one Click.
    events.clear();
    // The event goes to the native window, which exists only once shown, so the point is mapped
    // from the box to the window.
    QTest::mouseDClick(m_window->windowHandle(), Qt::LeftButton, {},
                       year->mapTo(m_window.get(), QPoint(5, 5)));
    EXPECT_EQ(eventNames(), (std::vector<QString>{"Click"}));
}

TEST_F(Input, MonthButtons) {
    select(QDate(2009, 1, 31));
    next->click();
    EXPECT_EQ(cal->Value(), QDate(2009, 2, 28));
    EXPECT_EQ(eventNames(), (std::vector<QString>{"WillChangeDate", "DateChange", "Click"}));
    EXPECT_TRUE(focusHolder->hasFocus());
    prev->click();
    prev->click();
    // The steps go from the current day, not from the 31 the test began with: 28 February, 28
    // January, 28 December.
    EXPECT_EQ(cal->Value(), QDate(2008, 12, 28));
    EXPECT_EQ(year->text(), "2008");
    cal->setLocked(true);
    next->click(); // disabled
    EXPECT_EQ(cal->Value(), QDate(2008, 12, 28));

    // A year typed but not yet entered is entered when a month button is
    // pressed, and the step goes from it.
    cal->setLocked(false);
    select(QDate(2003, 5, 31));
    year->setFocus();
    year->selectAll();
    QTest::keyClicks(year, "2010");
    // The typed year first gives 31 May 2010, then the step gives June, limited to 30. That makes
    // two pairs of date events but a single Click.
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(cal->Value(), QDate(2010, 6, 30));
    EXPECT_EQ(eventNames(), (std::vector<QString>{"WillChangeDate", "DateChange", "WillChangeDate",
                                                  "DateChange", "Click"}));
    EXPECT_TRUE(focusHolder->hasFocus());
}
