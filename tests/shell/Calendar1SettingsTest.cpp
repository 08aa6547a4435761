/*
 * Loads the stored settings into a fresh Calendar and checks both its properties and the child
 * widgets that show them. The two listeners are connected before the read, so the one date change
 * made by loading is counted too.
 */
#include "tests/support/QtPrinters.h"
// The main window's calendar loaded from the settings stored with the window.
#include "calendar/Calendar.h"
#include "calendar/CalendarPersistence.h"
#include "platform/gdi/StdFont.h"
#include "shell/Calendar1Settings.h"
#include "tests/support/FakeClock.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>

TEST(Calendar1Settings, MainWindowCalendarLoadsItsStoredSettings) {
    // Today is 17 March 2026 here, so the 1985 date expected below can only come from the store.
    const FakeClock clock(QDate(2026, 3, 17));
    QWidget form;
    Calendar calendar(&form);
    calendar.setGeometry(0, 0, 210, 180);
    int will = 0;
    QObject::connect(&calendar, &Calendar::WillChangeDate, [&will] { ++will; });
    QSignalSpy changes(&calendar, &Calendar::DateChange);
    CalendarPersistence::ReadProperties(calendar, Calendar1Settings::stored(), clock);

    EXPECT_EQ(calendar.Value(), QDate(1985, 1, 1));
    EXPECT_EQ(will, 1);
    ASSERT_EQ(changes.count(), 1);
    // The new date is the signal's second argument, hence at(1).
    EXPECT_EQ(changes.at(0).at(1).toDate(), QDate(1985, 1, 1));
    EXPECT_EQ(calendar.findChild<QComboBox*>(QStringLiteral("cbxMonth"))->currentIndex(), 0);
    EXPECT_EQ(calendar.findChild<QLineEdit*>(QStringLiteral("txtYear"))->text(), "1985");

    EXPECT_FALSE(calendar.ShowIterrationButtons());
    // The form is never shown, so isVisible() would be false for every button; isHidden() tells
    // whether the button itself was hidden.
    EXPECT_TRUE(calendar.findChild<QToolButton*>(QStringLiteral("btnPrev"))->isHidden());
    EXPECT_TRUE(calendar.findChild<QToolButton*>(QStringLiteral("btnNext"))->isHidden());
    EXPECT_EQ(calendar.DayNameFormat(), int(Calendar::Short));
    EXPECT_EQ(calendar.DayNames().at(1), QStringLiteral("M"));
    // Stops the test on a null font, since the lines below dereference both.
    ASSERT_TRUE(calendar.DayNameFont() && calendar.DayFont());
    EXPECT_EQ(calendar.DayNameFont()->name(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(calendar.DayNameFont()->size(), 8.25);
    EXPECT_TRUE(calendar.DayNameFont()->bold());
    EXPECT_EQ(calendar.DayFont()->name(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(calendar.DayFont()->size(), 8.25);
    EXPECT_FALSE(calendar.DayFont()->bold());
    // Not in the store: defaults.
    EXPECT_EQ(calendar.StartOfWeek(), 0);
    EXPECT_FALSE(calendar.MonthReadOnly());
    EXPECT_FALSE(calendar.Locked());
}
