/*
 * Checks the calendar through its properties and set-date calls instead of user input, along with
 * the date arithmetic and the error texts. A date change runs in a fixed order: the numbers are
 * checked, WillChangeDate is raised and may cancel, the host is asked for permission, the date and
 * the inner widgets are updated, and DateChange follows. The tests pin where each kind of refusal
 * stops this sequence by looking at the events recorded so far. Only the test that compares the
 * painted image shows the window; the plain TEST cases need no calendar at all.
 */
#include "tests/support/QtPrinters.h"
// The calendar's state, properties, errors and set-date step.
#include "tests/calendar/CalendarFixture.h"

#include "calendar/CalendarDate.h"
#include "calendar/ResLoader.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

using Model = CalendarFixture;

// WillChangeDate and DateChange can name different new dates. Day 31 with February 2009 composes
// to 3 March, 31 - 28 = 3 days past the month's end, and that is announced; the date then stored
// is limited to 28 February.
TEST_F(Model, MonthStepLimitsTheDayAndAnnouncesTheComposedDate) {
    select(QDate(2009, 1, 31));
    cal->setMonth(2);
    EXPECT_EQ(cal->Value(), QDate(2009, 2, 28));
    // Stops the test here if an event is missing, as the lines below index into the list.
    ASSERT_EQ(events.size(), 2u);
    // The announcement carries the surplus days into March.
    EXPECT_EQ(events[0].name, "WillChangeDate");
    EXPECT_EQ(events[0].first, QDate(2009, 3, 3));
    EXPECT_EQ(events[1].name, "DateChange");
    EXPECT_EQ(events[1].first, QDate(2009, 1, 31));
    EXPECT_EQ(events[1].second, QDate(2009, 2, 28));

    select(QDate(2008, 1, 31));
    cal->setMonth(2);
    EXPECT_EQ(cal->Value(), QDate(2008, 2, 29));
    EXPECT_EQ(cal->findChild<QComboBox*>("cbxMonth")->currentIndex(), 1);
    EXPECT_EQ(cal->findChild<QLineEdit*>("txtYear")->text(), "2008");
}

// 29 February does not exist in 2001, so a change of year has to limit the day just as a change of
// month does.
TEST_F(Model, YearStepFromLeapDay) {
    select(QDate(2000, 2, 29));
    cal->setYear(2001);
    EXPECT_EQ(cal->Value(), QDate(2001, 2, 28));
    EXPECT_EQ(cal->Day(), 28);
    EXPECT_EQ(cal->findChild<QLineEdit*>("txtYear")->text(), "2001");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].second, QDate(2001, 2, 28));
}

// 1900 and 2100 divide by 100 but not by 400 and so have no leap day, unlike 2000. Months 0 and 13
// yield 31 instead of an error, so a caller has to check the month itself.
TEST(CalendarDate, MonthLengths) {
    struct Case {
        int month, year, days;
    } cases[] = {{2, 2000, 29}, {2, 1900, 28}, {2, 2100, 28}, {2, 2004, 29},  {2, 2003, 28},
                 {4, 2003, 30}, {6, 2003, 30}, {9, 2003, 30}, {11, 2003, 30}, {12, 2003, 31},
                 {1, 2003, 31}, {0, 2003, 31}, {13, 2003, 31}};
    for (const auto& c : cases)
        EXPECT_EQ(CalendarDate::DaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST(CalendarDate, CompositionAndSteps) {
    using namespace CalendarDate;
    // Surplus or missing days and months carry over: day 0 is the last day of the month before,
    // month 0 is December of the year before, and month -11 is therefore January of that year.
    EXPECT_EQ(compose(2009, 2, 31), QDate(2009, 3, 3));
    EXPECT_EQ(compose(2009, 3, 0), QDate(2009, 2, 28));
    EXPECT_EQ(compose(2009, 13, 1), QDate(2010, 1, 1));
    EXPECT_EQ(compose(2009, 0, 15), QDate(2008, 12, 15));
    EXPECT_EQ(compose(2009, -11, 1), QDate(2008, 1, 1));
    // The result is empty although the date itself would fall around 2118, so it is the size of
    // the day number that is refused here, not the year reached.
    EXPECT_FALSE(compose(2009, 1, 40000));
    // One day past the last date would be 1 January 10000; the next line is below the first year,
    // 100.
    EXPECT_FALSE(compose(9999, 12, 32));
    EXPECT_FALSE(compose(99, 12, 31));

    // Unlike compose, the steps limit the day to the target month instead of carrying it over: 31
    // January plus one month is 28 February, not 3 March.
    EXPECT_EQ(addMonths(QDate(2009, 1, 31), 1), QDate(2009, 2, 28));
    EXPECT_EQ(addMonths(QDate(2009, 1, 31), -2), QDate(2008, 11, 30));
    EXPECT_EQ(addYears(QDate(2004, 2, 29), 1), QDate(2005, 2, 28));
    EXPECT_EQ(addDays(QDate(2001, 3, 1), -1), QDate(2001, 2, 28));
    // A step that leaves the years 100 to 9999 gives an empty result, which callers must test
    // before using it.
    EXPECT_FALSE(addDays(QDate(9999, 12, 31), 1));
    EXPECT_FALSE(addMonths(QDate(100, 1, 5), -1));
    EXPECT_FALSE(addYears(QDate(9999, 6, 1), 1));

    // 1 February 2009 was a Sunday.
    EXPECT_EQ(WeekdayPosition(QDate(2009, 2, 1), 1), 1);
    // The second argument is the first day of the week, 1 for Sunday to 7 for Saturday, and the
    // result runs from 1 to 7. In a week that starts on Monday, Sunday comes last, at 7.
    EXPECT_EQ(WeekdayPosition(QDate(2009, 2, 1), 2), 7);
    EXPECT_EQ(WeekdayPosition(QDate(2009, 2, 2), 2), 1);
    EXPECT_EQ(WeekdayPosition(QDate(2009, 2, 7), 7), 1);
    EXPECT_EQ(systemFirstDayOfWeek(), 1); // the pinned US locale starts on Sunday
    // A first day of 0 means the system's setting, here Sunday.
    EXPECT_EQ(WeekdayPosition(QDate(2009, 2, 1), 0), 1);
}

// A rejected value must leave everything as it was, so each row checks the date and both format
// properties again. The upper limit for the day follows the selected month: April gives 30.
TEST_F(Model, RangeErrorsCarryNumberParametersAndSourceAndChangeNothing) {
    select(QDate(2009, 4, 10));
    struct Case {
        const char* what;
        std::function<void()> action;
        const char* description;
    } cases[] = {
        {"Day 0", [this] { cal->setDay(0); }, "Day must be between 1 and 30"},
        {"Day 31 in April", [this] { cal->setDay(31); }, "Day must be between 1 and 30"},
        {"Month 0", [this] { cal->setMonth(0); }, "Month must be between 1 and 12"},
        {"Month 13", [this] { cal->setMonth(13); }, "Month must be between 1 and 12"},
        {"Year 99", [this] { cal->setYear(99); }, "Year must be between 100 and 9999"},
        {"Year 10000", [this] { cal->setYear(10000); }, "Year must be between 100 and 9999"},
        {"StartOfWeek -1", [this] { cal->setStartOfWeek(-1); },
         "StartOfWeek must be between 0 and 7"},
        {"StartOfWeek 8", [this] { cal->setStartOfWeek(8); },
         "StartOfWeek must be between 0 and 7"},
        {"DayNameFormat 3", [this] { cal->setDayNameFormat(3); },
         "DayNameFormat must be between 0 and 2"},
        {"DayNameFormat -1", [this] { cal->setDayNameFormat(-1); },
         "DayNameFormat must be between 0 and 2"},
    };
    for (const auto& c : cases) {
        // If nothing is thrown, expectError records a failure and returns an error with number 0,
        // so the checks below fail as well rather than crash.
        const ControlError error = expectError(c.action);
        EXPECT_EQ(error.number(), 0x80040002u) << c.what;
        // Looks for the sentence inside the description, so other text around it does not matter.
        EXPECT_TRUE(error.description().contains(QLatin1String(c.description)))
            << c.what << ": " << error.description().toStdString();
        EXPECT_EQ(error.source(), ResLoader::errorSource()) << c.what;
        EXPECT_EQ(cal->Value(), QDate(2009, 4, 10)) << c.what;
        EXPECT_EQ(cal->StartOfWeek(), 0) << c.what;
        EXPECT_EQ(cal->DayNameFormat(), 0) << c.what;
    }
    // Range checks come before WillChangeDate, so no handler hears of an impossible value.
    EXPECT_TRUE(events.empty());

    // The limits themselves are accepted.
    cal->setStartOfWeek(7);
    cal->setStartOfWeek(0);
    cal->setDayNameFormat(2);
    cal->setDayNameFormat(0);
    cal->setDay(30);
    EXPECT_EQ(cal->Day(), 30);
}

// SetDate takes day, month, year. Day 40000 is too large in itself, while 32767 days from December
// 9999 run past the last year; both are reported as Overflow, not as a range error.
TEST_F(Model, NumbersThatCannotBeComposedOverflowBeforeAnyEvent) {
    select(QDate(2009, 4, 10));
    EXPECT_EQ(expectError([this] { cal->SetDate(40000, 1, 2000); }).number(),
              ControlError::Overflow);
    EXPECT_EQ(expectError([this] { cal->SetDate(32767, 12, 9999); }).number(),
              ControlError::Overflow);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(cal->Value(), QDate(2009, 4, 10));
}

// Here the numbers could be composed, day 0 of January 2000 being 31 December 1999, yet they are
// refused because a month of 13, a day of 0 or the year 50 is not valid as given. An invalid QDate
// gets the same error.
TEST_F(Model, StoredNumbersOutsideTheCalendarAreRefusedBeforeAnyEvent) {
    select(QDate(2009, 4, 10));
    EXPECT_EQ(expectError([this] { cal->SetDate(1, 13, 2000); }).number(), 0x80040002u);
    EXPECT_EQ(expectError([this] { cal->SetDate(0, 1, 2000); }).number(), 0x80040002u);
    EXPECT_EQ(expectError([this] { cal->SetDate(1, 1, 50); }).number(), 0x80040002u);
    EXPECT_EQ(expectError([this] { cal->setValue(QDate(50, 1, 1)); }).number(), 0x80040002u);
    EXPECT_EQ(expectError([this] { cal->setValue(QDate()); }).number(), 0x80040002u);
    EXPECT_TRUE(events.empty());
    // A surplus day is limited to the month's length.
    cal->SetDate(40, 1, 2000);
    EXPECT_EQ(cal->Value(), QDate(2000, 1, 31));
}

// Setting an equal date is not skipped: both events still come. A mouse click on the selected day
// differs, as it raises only Click.
TEST_F(Model, SettingTheSelectedDateRaisesBothEventsWithEqualDates) {
    select(QDate(2009, 6, 15));
    cal->setValue(QDate(2009, 6, 15));
    ASSERT_EQ(eventNames(), (std::vector<QString>{"WillChangeDate", "DateChange"}));
    EXPECT_EQ(events[1].first, events[1].second);
    EXPECT_EQ(events[1].first, QDate(2009, 6, 15));
}

TEST_F(Model, CancelledChangeLeavesDateControlsAndScreen) {
    showAndActivate();
    select(QDate(2009, 6, 15));
    // Lets the repaint caused by select finish, so that the image taken next already shows 15
    // June.
    QCoreApplication::processEvents();
    // A deep copy, so later painting cannot alter the image compared against.
    const QImage before = cal->screen().copy();
    cancelNext = true;
    cal->setValue(QDate(2010, 2, 3));
    cal->setDay(20);
    QCoreApplication::processEvents();
    EXPECT_EQ(cal->Value(), QDate(2009, 6, 15));
    EXPECT_EQ(cal->findChild<QComboBox*>("cbxMonth")->currentIndex(), 5);
    EXPECT_EQ(cal->findChild<QLineEdit*>("txtYear")->text(), "2009");
    // The flag cancels both calls, so there are two announcements and no DateChange.
    EXPECT_EQ(eventNames(), (std::vector<QString>{"WillChangeDate", "WillChangeDate"}));
    EXPECT_TRUE(cal->screen() == before);
}

// The host's callback is asked once, by property name, after WillChangeDate and before anything is
// stored. Its refusal is thrown as an error, whereas a cancelling WillChangeDate handler ends the
// change silently.
TEST_F(Model, HostRefusalRaisesChangeRefusedAfterTheAnnouncement) {
    select(QDate(2009, 6, 15));
    QStringList asked;
    cal->setCanPropertyChange([&](const QString& name) {
        asked << name;
        return false;
    });
    const ControlError error = expectError([this] { cal->setDay(16); });
    EXPECT_EQ(error.number(), 0x80040003u);
    EXPECT_TRUE(error.description().contains("Value"));
    EXPECT_EQ(asked, QStringList{"Value"});
    EXPECT_EQ(cal->Value(), QDate(2009, 6, 15));
    EXPECT_EQ(eventNames(), (std::vector<QString>{"WillChangeDate"}));

    // Replaces the refusing callback, so the same call now succeeds and PropertyChanged is raised.
    cal->setCanPropertyChange([](const QString&) { return true; });
    QStringList changed;
    QObject::connect(cal, &Calendar::PropertyChanged, [&](const QString& n) { changed << n; });
    cal->setDay(16);
    EXPECT_EQ(cal->Day(), 16);
    EXPECT_TRUE(changed.contains("Value"));
}

// DateChange is raised inside the outer setValue, and the handler sets another date there. The
// inner date has to survive, so the outer call must not write its own date or focus rectangle
// after raising the event.
TEST_F(Model, HandlersMayNestASecondSetDate) {
    select(QDate(2009, 6, 15));
    bool redirected = false;
    QObject::connect(cal, &Calendar::DateChange, [&](const QDate&, const QDate& n) {
        // The flag keeps the handler from answering its own change again.
        if (!redirected && n == QDate(2009, 7, 1)) {
            redirected = true;
            cal->setValue(QDate(2009, 7, 4));
        }
    });
    cal->setValue(QDate(2009, 7, 1));
    EXPECT_EQ(cal->Value(), QDate(2009, 7, 4));
    // The focus rectangle begins one pixel inside the cell of day 4, which shows that the drawing
    // state follows the inner date too.
    EXPECT_EQ(cal->FocusRect().left, cal->DayCellLeft(4) + 1);
}

// A day without an override follows the day font, and the override wins once set. The font object
// is shared, not copied, so a later change to it shows through for day 14, while the override for
// day 15 outlives the change of month.
TEST_F(Model, DayBoldAndItalicOverrides) {
    select(QDate(2009, 6, 15));
    auto font = std::make_shared<StdFont>();
    font->setBold(true);
    cal->setDayFont(font);
    EXPECT_EQ(cal->DayFont(), font); // the caller's object itself
    EXPECT_TRUE(cal->DayBold(15));   // follows the font
    cal->setDayBold(15, false);
    EXPECT_FALSE(cal->DayBold(15));
    cal->setMonth(7);
    EXPECT_FALSE(cal->DayBold(15)); // belongs to the day number
    font->setBold(false);
    EXPECT_FALSE(cal->DayBold(14));
    EXPECT_FALSE(cal->DayItalic(3));
    cal->setDayItalic(3, true);
    EXPECT_TRUE(cal->DayItalic(3));
    // Getter and setter both refuse these day numbers with the subscript error, not with the range
    // error that setDay uses.
    for (int bad : {0, 32, -1}) {
        EXPECT_EQ(expectError([&] { (void)cal->DayBold(bad); }).number(),
                  ControlError::SubscriptOutOfRange);
        EXPECT_EQ(expectError([&] { cal->setDayItalic(bad, true); }).number(),
                  ControlError::SubscriptOutOfRange);
    }
}

// Expects the names of the US English locale; day names start with Sunday. The month list counts
// from 0, so index 8 is September.
TEST_F(Model, NamesFromTheLocale) {
    EXPECT_EQ(cal->MonthNames().size(), 12);
    EXPECT_EQ(cal->MonthNames().front(), "January");
    EXPECT_EQ(cal->MonthNames().back(), "December");
    auto* months = cal->findChild<QComboBox*>("cbxMonth");
    ASSERT_EQ(months->count(), 12);
    EXPECT_EQ(months->itemText(8), "September");

    cal->setDayNameFormat(Calendar::Short);
    EXPECT_EQ(cal->DayNames(), (QStringList{"S", "M", "T", "W", "T", "F", "S"}));
    cal->setDayNameFormat(Calendar::Medium);
    EXPECT_EQ(cal->DayNames().front(), "Sun");
    EXPECT_EQ(cal->DayNames().at(1), "Mon");
    cal->setDayNameFormat(Calendar::Long);
    EXPECT_EQ(cal->DayNames().back(), "Saturday");
}

TEST_F(Model, FlagsAndVersion) {
    EXPECT_EQ(cal->Version(), "3.0.0");
    EXPECT_EQ(Calendar::PropertyPages(),
              (QStringList{"ppAppearance", "StandardFont", "StandardColor"}));
    auto* prev = cal->findChild<QToolButton*>("btnPrev");
    auto* next = cal->findChild<QToolButton*>("btnNext");
    auto* year = cal->findChild<QLineEdit*>("txtYear");
    auto* month = cal->findChild<QComboBox*>("cbxMonth");
    EXPECT_TRUE(cal->ShowIterrationButtons());
    // Uses isHidden, because the window is not shown in this test and isVisible would be false for
    // every child.
    EXPECT_FALSE(prev->isHidden());

    QStringList changed;
    QObject::connect(cal, &Calendar::PropertyChanged, [&](const QString& n) { changed << n; });
    cal->setShowIterrationButtons(true); // equal: nothing
    EXPECT_TRUE(changed.isEmpty());
    cal->setShowIterrationButtons(false);
    EXPECT_TRUE(prev->isHidden());
    EXPECT_TRUE(next->isHidden());

    cal->setMonthReadOnly(true);
    // Read-only hides the month list and the year box here, whereas locking leaves the year box in
    // place and only makes it refuse typing.
    EXPECT_TRUE(month->isHidden());
    cal->setYearReadOnly(true);
    EXPECT_TRUE(year->isHidden());
    cal->setYearReadOnly(false);
    EXPECT_FALSE(year->isHidden());

    cal->setLocked(true);
    EXPECT_FALSE(prev->isEnabled());
    EXPECT_TRUE(year->isReadOnly());
    prev->setEnabled(true); // something else changed it
    cal->setLocked(true);   // an equal value still re-applies
    // Unlike the button flag above, setLocked does not return early on an equal value, so calling
    // it again restores the state of the widgets.
    EXPECT_FALSE(prev->isEnabled());
    cal->setLocked(false);
    EXPECT_TRUE(next->isEnabled());
    EXPECT_FALSE(year->isReadOnly());

    cal->setDayColor(GdiColor::rgb(255, 0, 0));
    cal->setDayNameColor(GdiColor::rgb(0, 0, 255));
    // Reads both colours back after setting both, so a setter that wrote to the other's value
    // would be noticed.
    EXPECT_EQ(cal->DayNameColor(), GdiColor::rgb(0, 0, 255));
    EXPECT_EQ(cal->DayColor(), GdiColor::rgb(255, 0, 0));
}

TEST_F(Model, SelectedDateIsToldToAssistiveTools) {
    select(QDate(2009, 2, 14));
    EXPECT_EQ(cal->accessibleDescription(), "Saturday, 14 February 2009");
    // The widget that holds the keyboard focus carries the same text as the calendar's
    // description, and both have to follow a date change.
    EXPECT_EQ(cal->findChild<QLineEdit*>("ctlFocus")->text(), "Saturday, 14 February 2009");
    cal->setDay(15);
    EXPECT_EQ(cal->accessibleDescription(), "Sunday, 15 February 2009");
    EXPECT_EQ(cal->findChild<QComboBox*>("cbxMonth")->accessibleName(), "Month");
    EXPECT_EQ(cal->findChild<QLineEdit*>("txtYear")->accessibleName(), "Year");
    EXPECT_EQ(cal->findChild<QToolButton*>("btnNext")->accessibleName(), "Go To Next Month");
}

// Name and value must stay apart: the name remains Month whatever is selected, and the chosen
// month is told as the value.
TEST_F(Model, MonthListAndYearBoxAreNamedForAssistiveToolsWhileADateIsSelected) {
    select(QDate(2009, 3, 14));
    auto* months = cal->findChild<QComboBox*>("cbxMonth");
    for (const auto& [name, spoken] : {std::pair{"cbxMonth", "Month"}, {"txtYear", "Year"}}) {
        QAccessibleInterface* access =
            QAccessible::queryAccessibleInterface(cal->findChild<QWidget*>(name));
        ASSERT_TRUE(access) << name;
        EXPECT_EQ(access->text(QAccessible::Name), spoken) << name;
    }
    // The month list still tells the chosen month and opens as a drop-down.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(months);
    EXPECT_EQ(list->role(), QAccessible::ComboBox);
    EXPECT_EQ(list->text(QAccessible::Value), "March");
    EXPECT_EQ(list->text(QAccessible::Description), "Month");
    ASSERT_EQ(list->childCount(), 1);
    // The single child is the popup's view, and child and indexOfChild have to agree on its
    // position.
    EXPECT_EQ(list->child(0)->object(), months->view());
    EXPECT_EQ(list->indexOfChild(list->child(0)), 0);
    ASSERT_TRUE(list->actionInterface());
    EXPECT_TRUE(list->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::showMenuAction()));
    cal->setMonth(11);
    // The interface was obtained before the change, so it has to read the month afresh on each
    // query instead of keeping it.
    EXPECT_EQ(list->text(QAccessible::Value), "November");
    EXPECT_EQ(list->text(QAccessible::Name), "Month");
}

// The events are not cleared here, so the list must have stayed empty since SetUp. The inner
// widgets are updated all the same.
TEST_F(Model, InitDateSelectsWithoutEvents) {
    cal->initDate(QDate(1999, 2, 12));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(cal->Value(), QDate(1999, 2, 12));
    EXPECT_EQ(cal->findChild<QComboBox*>("cbxMonth")->currentIndex(), 1);
    EXPECT_EQ(cal->findChild<QLineEdit*>("txtYear")->text(), "1999");
}

// The error number picks the entry: 0x80040002 leads to entry 2, whose placeholders take the
// arguments in order. %4 has no argument and stays as it is.
TEST(ResLoader, PlaceholdersAndMissingEntries) {
    static const ResLoader::StringTable table = {{2, "%1 from %2 to %3, %1 again, %4"},
                                                 {3, "no placeholders"}};
    const ResLoader loader(table);
    EXPECT_EQ(loader.LoadResString(3), "no placeholders");
    try {
        loader.RaiseUserError(0x80040002u, {"Day", 1, 30});
        // Reached only if the call returns instead of throwing.
        ADD_FAILURE();
    } catch (const ControlError& e) {
        EXPECT_EQ(e.number(), 0x80040002u);
        // Only the first occurrence of each placeholder is replaced.
        EXPECT_EQ(e.description(), "Day from 1 to 30, %1 again, %4");
    }
    try {
        // There is no entry 5 in the table, so another error takes the place of the one asked for.
        loader.RaiseUserError(0x80040005u, {});
        ADD_FAILURE();
    } catch (const ControlError& e) {
        EXPECT_EQ(e.number(), ControlError::ResourceNotFound);
    }
    try {
        // This number lies below 0x80040000 and gives Overflow instead of a missing entry.
        loader.RaiseUserError(0x7FFFFFFFu, {});
        ADD_FAILURE();
    } catch (const ControlError& e) {
        EXPECT_EQ(e.number(), ControlError::Overflow);
    }
}
