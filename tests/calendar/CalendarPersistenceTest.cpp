/*
 * Checks how a calendar's settings travel to a PropertyBag and back, and what the load does with
 * absent, unusable or refused values. The fixture supplies a fixed clock and a calendar on a form
 * with a known font, so results that fall back to today or to the container's font can be compared
 * with constants. Tests either save one calendar and load the bag into a second one, or write a
 * bag by hand and load that. Signal counts taken around the load show whether the date arrived as
 * one change, and settings stored behind a bad one show that the load went on.
 */
#include "calendar/CalendarPersistence.h"
#include "calendar/Calendar.h"
#include "calendar/ControlError.h"
#include "platform/gdi/StdFont.h"
#include "platform/host/AmbientProperties.h"
#include "platform/host/ControlSite.h"
#include "tests/support/FakeClock.h"
#include "tests/support/QtPrinters.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Hands back shared ownership because the calendar's font setters take a shared pointer;
// fontValue, in contrast, is given the dereferenced font.
std::shared_ptr<StdFont> makeFont(const QString& name, double size, bool bold,
                                  bool italic = false) {
    auto font = std::make_shared<StdFont>();
    font->setName(name);
    font->setSize(size);
    font->setBold(bold);
    font->setItalic(italic);
    return font;
}

// Asks isHidden rather than isVisible: the forms in these tests are not shown, so isVisible would
// be false even for a button that is switched on. A false result means at least one of the two is
// hidden, not necessarily both.
bool buttonsShown(Calendar& calendar) {
    return !calendar.findChild<QToolButton*>(QStringLiteral("btnPrev"))->isHidden() &&
           !calendar.findChild<QToolButton*>(QStringLiteral("btnNext"))->isHidden();
}

// A calendar on a form, sized as on the main window.
class CalendarPersistenceTest : public ::testing::Test {
protected:
    // The clock is pinned to 17 March 2026, the date expected wherever a load or a new instance
    // falls back to today.
    CalendarPersistenceTest() : clock(QDate(2026, 3, 17)), calendar(&form) {
        // Family and size are fixed here because tests read "DejaVu Sans" and 9 back from the
        // calendar's fonts as the inherited values.
        QFont formFont(QStringLiteral("DejaVu Sans"));
        formFont.setPointSizeF(9);
        form.setFont(formFont);
        calendar.setGeometry(0, 0, 210, 180);
    }

    // Gives every stored setting a value other than its default.
    void setEverythingAwayFromDefaults(Calendar& target) {
        // The arguments run day, month, year. A leap day is a strict choice: 29 February exists in
        // 2000 but not in most years, so it survives only if the three stored numbers are put
        // together as one date.
        target.SetDate(29, 2, 2000);
        target.setStartOfWeek(2);
        target.setDayNameFont(makeFont(QStringLiteral("DejaVu Serif"), 12, true, true));
        target.setDayFont(makeFont(QStringLiteral("DejaVu Sans Mono"), 10, false));
        target.setDayNameFormat(Calendar::Long);
        target.setDayColor(0x0000FF);
        target.setDayNameColor(0x80000012u); // a system colour
        target.setShowIterrationButtons(false);
        target.setMonthReadOnly(true);
        target.setYearReadOnly(true);
        target.setLocked(true);
    }

    FakeClock clock;
    // Must stay declared before calendar, which takes it as parent. Members are destroyed in
    // reverse order, so the calendar goes first and detaches itself; the other way round the form
    // would delete a member object as its child.
    QWidget form;
    Calendar calendar;
};

} // namespace

// Makes a full round trip: save, load into a second calendar, then save that one again and compare
// the two bags. The name list is compared in sequence, so moving a setting in WriteProperties
// fails here.
TEST_F(CalendarPersistenceTest, SavesEverySettingInOrderAndLoadsItBack) {
    setEverythingAwayFromDefaults(calendar);
    PropertyBag bag;
    CalendarPersistence::WriteProperties(calendar, bag);
    EXPECT_EQ(bag.names(),
              QStringList({"Day", "Month", "Year", "StartOfWeek", "DayNameFont", "DayFont",
                           "DayNameFormat", "DayColor", "DayNameColor", "ShowIterrationButtons",
                           "MonthReadOnly", "YearReadOnly", "Locked"}));

    QWidget otherForm;
    Calendar loaded(&otherForm);
    loaded.resize(210, 180);
    // Attached before the load, so the single change counted below shows that day, month and year
    // are applied together and not as three successive changes.
    QSignalSpy changes(&loaded, &Calendar::DateChange);
    CalendarPersistence::ReadProperties(loaded, bag, clock);

    EXPECT_EQ(loaded.Value(), QDate(2000, 2, 29));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(loaded.StartOfWeek(), 2);
    ASSERT_TRUE(loaded.DayNameFont());
    EXPECT_EQ(loaded.DayNameFont()->name(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(loaded.DayNameFont()->size(), 12);
    EXPECT_TRUE(loaded.DayNameFont()->bold());
    EXPECT_TRUE(loaded.DayNameFont()->italic());
    ASSERT_TRUE(loaded.DayFont());
    EXPECT_EQ(loaded.DayFont()->name(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_FALSE(loaded.DayFont()->bold());
    EXPECT_EQ(loaded.DayNameFormat(), int(Calendar::Long));
    // The names are indexed from Sunday whatever the start of the week. With the week starting on
    // Monday (2), a list rotated to match would have Tuesday at index 1.
    EXPECT_EQ(loaded.DayNames().at(1), QStringLiteral("Monday"));
    EXPECT_EQ(loaded.DayColor(), 0x0000FFu);
    EXPECT_EQ(loaded.DayNameColor(), 0x80000012u);
    EXPECT_FALSE(loaded.ShowIterrationButtons());
    EXPECT_FALSE(buttonsShown(loaded));
    EXPECT_TRUE(loaded.MonthReadOnly());
    EXPECT_TRUE(loaded.YearReadOnly());
    EXPECT_TRUE(loaded.Locked());
    // Integer division: 208 / 7 gives cells 29 pixels wide, and the 5 pixels left over are not
    // shared out.
    EXPECT_EQ(loaded.CellWidth(), (210 - 2) / 7); // the layout ran for the control's size

    // The loaded calendar saves exactly what it was loaded from.
    PropertyBag again;
    CalendarPersistence::WriteProperties(loaded, again);
    EXPECT_EQ(again.names(), bag.names());
    for (const QString& name : bag.names())
        EXPECT_TRUE(PropertyBag::sameValue(again.readProperty(name), bag.readProperty(name)))
            << name.toStdString();
}

TEST_F(CalendarPersistenceTest, SettingsEqualToTheirDefaultsAreLeftOutAndReadBackAsDefaults) {
    // Day font on the control's own base font, everything else at its default
    // except the day-name font.
    CalendarPersistence::InitProperties(calendar, AmbientProperties(&calendar), clock);
    PropertyBag bag;
    CalendarPersistence::WriteProperties(calendar, bag);
    // The date is written although it equals the clock's today; WriteProperties receives no clock
    // to compare it with. The day-name font is written because its bold face sets it apart from
    // the base font.
    EXPECT_EQ(bag.names(), QStringList({"Day", "Month", "Year", "DayNameFont"}));

    // A calendar far from the defaults takes every default back from that store.
    QWidget otherForm;
    // The day font is missing from the bag, so the load takes it from the container. Without the
    // same form font here, the name and size checked below would depend on the application's
    // default font.
    otherForm.setFont(form.font());
    Calendar loaded(&otherForm);
    loaded.resize(210, 180);
    // Starting far from the defaults makes the load assign each one. On a fresh calendar, a load
    // that merely skipped missing names would pass unnoticed.
    setEverythingAwayFromDefaults(loaded);
    CalendarPersistence::ReadProperties(loaded, bag, clock);
    EXPECT_EQ(loaded.Value(), QDate(2026, 3, 17));
    EXPECT_EQ(loaded.StartOfWeek(), 0);
    EXPECT_EQ(loaded.DayNameFormat(), int(Calendar::Medium));
    EXPECT_EQ(loaded.DayColor(), 0u);
    EXPECT_EQ(loaded.DayNameColor(), 0u);
    EXPECT_TRUE(loaded.ShowIterrationButtons());
    EXPECT_TRUE(buttonsShown(loaded));
    EXPECT_FALSE(loaded.MonthReadOnly());
    EXPECT_FALSE(loaded.YearReadOnly());
    EXPECT_FALSE(loaded.Locked());
    ASSERT_TRUE(loaded.DayFont());
    EXPECT_EQ(loaded.DayFont()->name(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(loaded.DayFont()->size(), 9);
    EXPECT_FALSE(loaded.DayFont()->bold());
    ASSERT_TRUE(loaded.DayNameFont());
    EXPECT_TRUE(loaded.DayNameFont()->bold());
}

TEST_F(CalendarPersistenceTest, EmptyStoreSelectsTodayThroughTheSetDateStep) {
    int will = 0;
    QObject::connect(&calendar, &Calendar::WillChangeDate, [&will] { ++will; });
    QSignalSpy changes(&calendar, &Calendar::DateChange);
    CalendarPersistence::ReadProperties(calendar, PropertyBag(), clock);
    EXPECT_EQ(calendar.Value(), QDate(2026, 3, 17));
    EXPECT_EQ(will, 1);
    ASSERT_EQ(changes.count(), 1);
    // Argument 1 of DateChange, the second one, carries the new date.
    EXPECT_EQ(changes.at(0).at(1).toDate(), QDate(2026, 3, 17));
}

TEST_F(CalendarPersistenceTest, PreviewCalendarLoadsItsStoredSettings) {
    CalendarPersistence::ReadProperties(calendar, CalendarPersistence::storedCalPreview(), clock);
    // Differs from the clock's date, so it can only have come from the stored preview and not from
    // the fallback to today.
    EXPECT_EQ(calendar.Value(), QDate(1999, 2, 12));
    EXPECT_TRUE(calendar.ShowIterrationButtons());
    EXPECT_EQ(calendar.DayNameFormat(), int(Calendar::Medium));
    ASSERT_TRUE(calendar.DayNameFont());
    EXPECT_TRUE(calendar.DayNameFont()->bold());
    // An exact comparison works because 8.25 has an exact binary form.
    EXPECT_EQ(calendar.DayNameFont()->size(), 8.25);
}

// Each case takes a bag of good values, spoils one entry and loads it into a calendar with
// settings of its own. A spoiled setting must keep the calendar's earlier value, except for the
// date, which goes to today.
TEST_F(CalendarPersistenceTest, UnusableStoredValueSkipsOnlyItsOwnStep) {
    struct Case {
        const char* name;
        QVariant value;
    };
    const Case cases[] = {
        {"StartOfWeek", 9},           // out of range
        {"DayNameFormat", -1},        // out of range
        {"Month", 13},                // no such month: today instead
        {"Day", QStringLiteral("x")}, // not a number: today instead
        {"DayFont", QStringLiteral("Arial")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        Calendar target(&host);
        target.resize(210, 180);
        // These starting values differ from both the stored ones and the defaults, so the outcome
        // tells the paths apart. For StartOfWeek, 3 means kept, 4 loaded and 0 reset to the
        // default.
        target.SetDate(5, 6, 2007);
        target.setStartOfWeek(3);
        target.setDayNameFormat(Calendar::Long);
        const auto dayFont = makeFont(QStringLiteral("DejaVu Serif"), 11, false);
        target.setDayFont(dayFont);

        PropertyBag bag;
        bag.writeProperty(QStringLiteral("Day"), 20);
        bag.writeProperty(QStringLiteral("Month"), 6);
        bag.writeProperty(QStringLiteral("Year"), 2007);
        bag.writeProperty(QStringLiteral("StartOfWeek"), 4);
        bag.writeProperty(QStringLiteral("DayNameFormat"), 0);
        bag.writeProperty(QStringLiteral("DayFont"),
                          CalendarPersistence::fontValue(*makeFont("DejaVu Sans", 7, true)));
        bag.writeProperty(QStringLiteral("Locked"), true);
        // Relies on a second write under the same name replacing the good value written above.
        bag.writeProperty(QString::fromLatin1(c.name), c.value);
        CalendarPersistence::ReadProperties(target, bag, clock);

        const QString name = QString::fromLatin1(c.name);
        // Day, month and year form one step, so one bad part discards all three: month 13 gives 17
        // March 2026, neither the earlier 5 June 2007 nor a mixture.
        const bool dateBad = name == "Month" || name == "Day";
        EXPECT_EQ(target.Value(), dateBad ? clock.today() : QDate(2007, 6, 20));
        EXPECT_EQ(target.StartOfWeek(), name == "StartOfWeek" ? 3 : 4);
        // 2 is the value of Long, set on the target before the load; 0 is the stored value.
        EXPECT_EQ(target.DayNameFormat(), name == "DayNameFormat" ? 2 : 0);
        EXPECT_EQ(target.DayFont()->name(), name == "DayFont" ? QStringLiteral("DejaVu Serif")
                                                              : QStringLiteral("DejaVu Sans"));
        EXPECT_TRUE(target.Locked()); // later steps still ran
    }
}

TEST_F(CalendarPersistenceTest, DamagedStoredDateGivesWayToToday) {
    struct Case {
        const char* what;
        int day, month, year;
    };
    // Bad parts must not roll over into a neighbouring date: day 0 may not become 31 May, nor
    // month 13 January 2008. Year 50 is refused although QDate itself accepts it.
    const Case cases[] = {
        {"day 0", 0, 6, 2007},  {"month 13", 20, 13, 2007},    {"month 0", 20, 0, 2007},
        {"year 50", 20, 6, 50}, {"day 40000", 40000, 6, 2007},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget host;
        Calendar target(&host); // as created: no date yet
        target.resize(210, 180);
        QList<QDate> announced;
        QObject::connect(&target, &Calendar::WillChangeDate,
                         [&announced](const QDate& date) { announced << date; });
        QSignalSpy changes(&target, &Calendar::DateChange);

        PropertyBag bag;
        bag.writeProperty(QStringLiteral("Day"), c.day);
        bag.writeProperty(QStringLiteral("Month"), c.month);
        bag.writeProperty(QStringLiteral("Year"), c.year);
        bag.writeProperty(QStringLiteral("Locked"), true);
        CalendarPersistence::ReadProperties(target, bag, clock);

        // Exactly one date is selected, today's, through the set-date step.
        EXPECT_EQ(target.Value(), QDate(2026, 3, 17));
        EXPECT_EQ(target.Day(), 17);
        EXPECT_EQ(target.Month(), 3);
        EXPECT_EQ(target.Year(), 2026);
        // Comparing the whole list checks number and value at once; an attempt with the damaged
        // date before the fallback would add an entry.
        EXPECT_EQ(announced, QList<QDate>{QDate(2026, 3, 17)});
        ASSERT_EQ(changes.count(), 1);
        EXPECT_EQ(changes.at(0).at(1).toDate(), QDate(2026, 3, 17));
        // The list counts from zero, so March, month 3, is index 2.
        EXPECT_EQ(target.findChild<QComboBox*>(QStringLiteral("cbxMonth"))->currentIndex(), 2);
        EXPECT_EQ(target.findChild<QLineEdit*>(QStringLiteral("txtYear"))->text(), "2026");
        EXPECT_TRUE(target.grid().hasMonth());
        EXPECT_TRUE(target.Locked()); // the later steps ran
    }
}

TEST_F(CalendarPersistenceTest, NewInstanceTakesTodayAndTheContainersFontWithoutEvents) {
    int will = 0;
    QObject::connect(&calendar, &Calendar::WillChangeDate, [&will] { ++will; });
    QSignalSpy changes(&calendar, &Calendar::DateChange);
    // Set before InitProperties so that the last check can tell an untouched 5 from a reset to the
    // default 0.
    calendar.setStartOfWeek(5);
    CalendarPersistence::InitProperties(calendar, AmbientProperties(&calendar), clock);

    EXPECT_EQ(calendar.Value(), QDate(2026, 3, 17));
    EXPECT_EQ(will, 0);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(calendar.findChild<QComboBox*>(QStringLiteral("cbxMonth"))->currentIndex(), 2);
    EXPECT_EQ(calendar.findChild<QLineEdit*>(QStringLiteral("txtYear"))->text(), "2026");

    ASSERT_TRUE(calendar.DayFont() && calendar.DayNameFont());
    // Compares the pointers, not the font contents. If both properties shared one object, making
    // the day-name font bold would turn the day font bold too.
    EXPECT_NE(calendar.DayFont(), calendar.DayNameFont()); // two separate copies
    EXPECT_EQ(calendar.DayFont()->name(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(calendar.DayFont()->size(), 9);
    EXPECT_FALSE(calendar.DayFont()->bold());
    EXPECT_EQ(calendar.DayNameFont()->name(), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(calendar.DayNameFont()->bold());
    EXPECT_EQ(calendar.DayColor(), 0u);
    EXPECT_EQ(calendar.DayNameColor(), 0u);
    EXPECT_EQ(calendar.DayNameFormat(), int(Calendar::Medium));
    EXPECT_EQ(calendar.DayNames().at(0), QStringLiteral("Sun"));
    EXPECT_TRUE(calendar.ShowIterrationButtons());
    EXPECT_FALSE(calendar.MonthReadOnly() || calendar.YearReadOnly() || calendar.Locked());
    EXPECT_EQ(calendar.StartOfWeek(), 5); // a new instance leaves it alone
}

TEST_F(CalendarPersistenceTest, HostThatRefusesTheDateChangeStillGetsTheOtherSettingsLoaded) {
    ControlSite site;
    site.attach(&calendar);
    QStringList notices;
    QObject::connect(&site, &ControlSite::propertyChangeNotified,
                     [&notices](const QString& name) { notices << name; });

    calendar.SetDate(8, 8, 2008);
    // Shows that a permitted change does send a "Value" notice, which gives the later check for
    // its absence a meaning.
    EXPECT_TRUE(notices.contains(QStringLiteral("Value")));

    // Refuses "Value" alone; the other properties stay changeable, so the rest of the load can
    // succeed.
    site.setPermission([](const QString& name) { return name != QStringLiteral("Value"); });
    try {
        calendar.SetDate(9, 9, 2009);
        // Reached only if SetDate returns without throwing. It records a failure but lets the test
        // carry on.
        ADD_FAILURE() << "a refused change went through";
    } catch (const ControlError& e) {
        EXPECT_EQ(e.number(), ControlError::ChangeRefused);
    }

    // Stored as a form keeps them: names in lower case.
    PropertyBag stored;
    stored.writeProperty(QStringLiteral("day"), 1);
    stored.writeProperty(QStringLiteral("month"), 1);
    stored.writeProperty(QStringLiteral("year"), 1985);
    // Short and hidden buttons both differ from the defaults, so finding them after the load shows
    // that the lower-case names were matched.
    stored.writeProperty(QStringLiteral("daynameformat"), 0);
    stored.writeProperty(QStringLiteral("showiterrationbuttons"), false);
    // Drops the "Value" notice left by the permitted change to 8 August 2008, which would
    // otherwise fail the check after the load.
    notices.clear();
    // Called outside any try block: a refusal that escaped from the load would end the test as a
    // failure.
    CalendarPersistence::ReadProperties(calendar, stored, clock);
    // A refused date leaves the earlier one standing: neither the stored 1 January 1985 nor today,
    // unlike a damaged date, which gives way to today.
    EXPECT_EQ(calendar.Value(), QDate(2008, 8, 8));
    EXPECT_FALSE(notices.contains(QStringLiteral("Value")));
    EXPECT_EQ(calendar.DayNameFormat(), int(Calendar::Short));
    EXPECT_FALSE(calendar.ShowIterrationButtons());
    EXPECT_TRUE(notices.contains(QStringLiteral("ShowIterrationButtons")));
}
