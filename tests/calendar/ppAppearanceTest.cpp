/*
 * Follows settings from selected calendars to a property page and back. Selecting loads the first
 * calendar into the page's lists, boxes and preview; an edit changes the preview and marks that
 * input; applying writes the marked inputs to the first selected calendar. The tests work through
 * the host dialog, whose selection, Apply, OK and Cancel drive the page. A selection has to come
 * before edits to the start-of-week list, which is empty until then.
 */
#include "calendar/ppAppearance.h"
#include "calendar/Calendar.h"
#include "platform/host/PropertyPageHost.h"
#include "tests/support/FakeClock.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The Appearance page in the property-page dialog, editing calendars on a form.
class ppAppearanceTest : public ::testing::Test {
protected:
    // The page is created with new and handed to the host, which owns it from addPage() on; the
    // fixture keeps a plain pointer and must not delete it.
    ppAppearanceTest() : host(boxes), page(new ppAppearance(clock)), first(&form), second(&form) {
        host.addPage(page);
        for (Calendar* c : {&first, &second}) {
            c->resize(210, 180);
            c->SetDate(3, 5, 2021);
        }
        // The two calendars get different read-only flags, week starts and name formats, so that a
        // value loaded from or written to the wrong one is noticed.
        first.setMonthReadOnly(true);
        first.setStartOfWeek(2);
        first.setDayNameFormat(Calendar::Long);
        second.setYearReadOnly(true);
        second.setStartOfWeek(6);
        second.setDayNameFormat(Calendar::Short);
    }

    // Looks a control up by its object name and type. A wrong name or type records a failure that
    // tells the name, and null is returned.
    template <typename T> T* control(const char* name) const {
        T* found = page->findChild<T*>(QLatin1String(name));
        if (!found)
            ADD_FAILURE() << "no control " << name;
        return found;
    }
    Calendar* preview() const { return control<Calendar>("calPreview"); }
    QComboBox* startOfWeekList() const { return control<QComboBox>("cbxStartOfWeek"); }
    QComboBox* dayFormatList() const { return control<QComboBox>("cbxDayFormat"); }

    void showHost() {
        host.show();
        // A fatal assertion needs a function returning void, and it leaves only this helper: the
        // calling test is marked as failed but runs on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // Clock and message boxes come before the host, so they outlive the host and the page that
    // were built with them.
    FakeClock clock;
    ScriptedMessageBoxes boxes;
    PropertyPageHost host;
    ppAppearance* page; // owned by host
    // Declared before its two child calendars, which are therefore destroyed first and drop out of
    // its list of children. In the other order the form would try to delete members of this
    // fixture.
    QWidget form;
    Calendar first;
    Calendar second;
};

QStringList entries(const QComboBox* list) {
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->itemText(i);
    return result;
}

} // namespace

TEST_F(ppAppearanceTest, PageStartsWithTheStoredPreviewAndLabelledLists) {
    EXPECT_EQ(host.tabs()->tabText(0), QStringLiteral("Appearance"));
    // Without a selection the preview shows a date of its own, neither the calendars' 3 May 2021
    // nor one set by the test.
    EXPECT_EQ(preview()->Value(), QDate(1999, 2, 12));
    ASSERT_TRUE(preview()->DayNameFont());
    EXPECT_TRUE(preview()->DayNameFont()->bold());
    EXPECT_EQ(entries(dayFormatList()), QStringList({"Short", "Medium", "Long"}));
    EXPECT_EQ(startOfWeekList()->count(), 0); // filled when a selection is loaded

    // Each list is named for assistive tools by the label beside it.
    struct Case {
        const char* label;
        const char* list;
        const char* text;
    };
    for (const Case& c : {Case{"Labels(1)", "cbxDayFormat", "Day Name Format:"},
                          Case{"Labels(0)", "cbxStartOfWeek", "Start Of Week:"}}) {
        QLabel* label = control<QLabel>(c.label);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), QString::fromLatin1(c.text));
        // The buddy link is what gives the list its accessible name, so it is checked before the
        // name itself.
        EXPECT_EQ(label->buddy(), control<QComboBox>(c.list));
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(label->buddy());
        ASSERT_TRUE(access);
        EXPECT_EQ(access->text(QAccessible::Name), QString::fromLatin1(c.text));
    }
    EXPECT_EQ(preview()->accessibleName(), QStringLiteral("Preview"));
}

TEST_F(ppAppearanceTest, ListsKeepTheirLabelsAsNamesWhileAnEntryIsSelected) {
    host.setSelectedControls({&first});
    ASSERT_EQ(dayFormatList()->currentText(), QStringLiteral("Long"));
    ASSERT_EQ(startOfWeekList()->currentText(), QStringLiteral("Monday"));
    for (const auto& [list, spoken] :
         {std::pair{dayFormatList(), "Day Name Format:"}, {startOfWeekList(), "Start Of Week:"}}) {
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(list);
        ASSERT_TRUE(access);
        // Name and value must stay apart: a screen reader should get "Start Of Week:" as the name
        // and "Monday" as the value, not the entry in place of the label.
        EXPECT_EQ(access->text(QAccessible::Name), QString::fromLatin1(spoken));
        EXPECT_EQ(access->text(QAccessible::Value), list->currentText());
    }
}

TEST_F(ppAppearanceTest, CaptionsAndListsAreNotCutOffByTheirFrames) {
    // The dialog is shown first, so that the sizes read below are those on the screen.
    showHost();
    host.setSelectedControls({&first});
    for (const char* name : {"chkMonthRO", "chkYearRO", "chkShowIterration", "cbxDayFormat",
                             "cbxStartOfWeek", "Labels(0)", "Labels(1)"}) {
        QWidget* widget = control<QWidget>(name);
        ASSERT_TRUE(widget);
        SCOPED_TRACE(name);
        EXPECT_GE(widget->width(), widget->sizeHint().width());
        // geometry() is given in the parent's coordinates and the parent's rect() starts at (0,
        // 0), so the two can be compared directly.
        EXPECT_TRUE(widget->parentWidget()->rect().contains(widget->geometry()));
    }
    // These comparisons count on the three frames being direct children of the page, as each
    // geometry is relative to its own parent.
    const QRect preview = control<QWidget>("Frames(2)")->geometry();
    EXPECT_FALSE(preview.intersects(control<QWidget>("Frames(0)")->geometry()));
    EXPECT_FALSE(preview.intersects(control<QWidget>("Frames(1)")->geometry()));
    EXPECT_TRUE(page->rect().contains(preview));
}

TEST_F(ppAppearanceTest, LoadingShowsTheFirstSelectedCalendarOnPageAndPreview) {
    host.setSelectedControls({&first, &second});

    EXPECT_EQ(entries(startOfWeekList()),
              QStringList({"Use System", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday",
                           "Friday", "Saturday"}));
    // The index in the list equals the StartOfWeek value: 0 is Use System, 1 is Sunday, so the
    // stored 2 shows as Monday.
    EXPECT_EQ(startOfWeekList()->currentText(), QStringLiteral("Monday"));
    EXPECT_EQ(dayFormatList()->currentText(), QStringLiteral("Long"));
    EXPECT_EQ(control<QCheckBox>("chkMonthRO")->checkState(), Qt::Checked);
    EXPECT_EQ(control<QCheckBox>("chkYearRO")->checkState(), Qt::Unchecked);
    EXPECT_EQ(control<QCheckBox>("chkShowIterration")->checkState(), Qt::Checked);

    EXPECT_TRUE(preview()->MonthReadOnly());
    EXPECT_FALSE(preview()->YearReadOnly());
    EXPECT_TRUE(preview()->ShowIterrationButtons());
    EXPECT_EQ(preview()->StartOfWeek(), 2);
    EXPECT_EQ(preview()->DayNameFormat(), int(Calendar::Long));

    // Loading sets the same lists and boxes that a user edits, yet must not count as an edit;
    // otherwise Apply would be enabled at once and would write unedited values.
    EXPECT_FALSE(page->Changed());
    for (int i = 0; i < ppAppearance::InputCount; ++i)
        EXPECT_FALSE(page->DataChanged(ppAppearance::Input(i))) << i;
    EXPECT_FALSE(host.applyButton()->isEnabled());
}

TEST_F(ppAppearanceTest, ReloadingSelectsUseSystemAndKeepsEightEntries) {
    host.setSelectedControls({&first});
    first.setStartOfWeek(0);
    first.setDayNameFormat(Calendar::Medium);
    host.setSelectedControls({&first});
    // Loading fills the list again, so entries appended without clearing the old ones would make
    // 16 here.
    EXPECT_EQ(startOfWeekList()->count(), 8);
    EXPECT_EQ(startOfWeekList()->currentIndex(), 0);
    EXPECT_EQ(startOfWeekList()->currentText(), QStringLiteral("Use System"));
    EXPECT_EQ(preview()->StartOfWeek(), 0);
    EXPECT_EQ(preview()->DayNameFormat(), int(Calendar::Medium));
}

TEST_F(ppAppearanceTest, TickingABoxChangesOnlyThePreviewUntilApplied) {
    showHost();
    host.setSelectedControls({&second});
    QCheckBox* box = control<QCheckBox>("chkMonthRO");
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());

    EXPECT_EQ(box->checkState(), Qt::Checked);
    EXPECT_TRUE(preview()->MonthReadOnly());
    // isHidden() tells whether the widget itself was hidden, whatever the state of its parents: a
    // read-only month takes its list away in the preview.
    EXPECT_TRUE(preview()->findChild<QComboBox*>(QStringLiteral("cbxMonth"))->isHidden());
    EXPECT_TRUE(page->Changed());
    EXPECT_TRUE(host.applyButton()->isEnabled());
    EXPECT_FALSE(second.MonthReadOnly());

    // Apply writes the edit and clears the marks but, unlike OK, leaves the dialog open.
    QTest::mouseClick(host.applyButton(), Qt::LeftButton);
    EXPECT_TRUE(second.MonthReadOnly());
    EXPECT_FALSE(page->Changed());
    EXPECT_FALSE(host.applyButton()->isEnabled());
    EXPECT_TRUE(host.isVisible());
}

TEST_F(ppAppearanceTest, ApplyWritesOnlyWhatWasEdited) {
    host.setSelectedControls({&first});
    // Changed behind the page's back after loading: a write would undo these.
    first.setMonthReadOnly(false);
    first.setYearReadOnly(true);
    first.setShowIterrationButtons(false);
    first.setStartOfWeek(7);

    // Up moves from index 2 to 1, and this is the only input edited through the page.
    QTest::keyClick(dayFormatList(), Qt::Key_Up); // Long -> Medium
    EXPECT_EQ(preview()->DayNameFormat(), int(Calendar::Medium));
    EXPECT_EQ(first.DayNameFormat(), int(Calendar::Long));
    EXPECT_TRUE(page->DataChanged(ppAppearance::DayFormat));
    EXPECT_FALSE(page->DataChanged(ppAppearance::StartOfWeek));

    ASSERT_TRUE(host.applyChanges());
    EXPECT_EQ(first.DayNameFormat(), int(Calendar::Medium));
    EXPECT_FALSE(first.MonthReadOnly());
    EXPECT_TRUE(first.YearReadOnly());
    EXPECT_FALSE(first.ShowIterrationButtons());
    // The page still holds Monday, value 2, from the time of loading; finding 7 shows that this
    // input was skipped.
    EXPECT_EQ(first.StartOfWeek(), 7);
}

TEST_F(ppAppearanceTest, ApplyWithoutEditsWritesNothing) {
    // The page now holds a ticked month box, Monday and Long. The calendar is then given other
    // values for all three, so any write would show.
    host.setSelectedControls({&first});
    first.setMonthReadOnly(false);
    first.setStartOfWeek(4);
    first.setDayNameFormat(Calendar::Short);

    page->ApplyChanges(); // even when raised directly, nothing is marked
    EXPECT_FALSE(first.MonthReadOnly());
    EXPECT_EQ(first.StartOfWeek(), 4);
    EXPECT_EQ(first.DayNameFormat(), int(Calendar::Short));
}

TEST_F(ppAppearanceTest, EditsGoToTheFirstSelectedCalendarOnly) {
    showHost();
    host.setSelectedControls({&first, &second});
    // Index 2 becomes 3. The second calendar starts on 6, so neither the loaded nor the edited
    // value can be mistaken for its own.
    QTest::keyClick(startOfWeekList(), Qt::Key_Down); // Monday -> Tuesday
    QCheckBox* buttons = control<QCheckBox>("chkShowIterration");
    QTest::mouseClick(buttons, Qt::LeftButton, {}, buttons->rect().center());
    EXPECT_EQ(preview()->StartOfWeek(), 3);
    EXPECT_FALSE(preview()->ShowIterrationButtons());
    EXPECT_TRUE(preview()->findChild<QToolButton*>(QStringLiteral("btnPrev"))->isHidden());

    // OK applies the pending edits as Apply does and then closes the dialog as accepted.
    QTest::mouseClick(host.okButton(), Qt::LeftButton);
    EXPECT_EQ(host.result(), QDialog::Accepted);
    EXPECT_EQ(first.StartOfWeek(), 3);
    EXPECT_FALSE(first.ShowIterrationButtons());
    EXPECT_EQ(second.StartOfWeek(), 6);
    EXPECT_TRUE(second.ShowIterrationButtons());
}

TEST_F(ppAppearanceTest, GreyedBoxCountsAsSet) {
    host.setSelectedControls({&first});
    // The half-set state counts as true, and setting it from code reaches the page like a click:
    // the preview follows and the input is marked for applying.
    control<QCheckBox>("chkYearRO")->setCheckState(Qt::PartiallyChecked);
    EXPECT_TRUE(preview()->YearReadOnly());
    ASSERT_TRUE(host.applyChanges());
    EXPECT_TRUE(first.YearReadOnly());
}

TEST_F(ppAppearanceTest, CancelLeavesTheCalendarAsItWas) {
    showHost();
    host.setSelectedControls({&first});
    QCheckBox* box = control<QCheckBox>("chkMonthRO");
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    // The calendar was loaded as read-only, so the click clears the box; only the preview takes
    // this over, and Cancel drops it.
    EXPECT_FALSE(preview()->MonthReadOnly());
    QTest::mouseClick(host.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(host.result(), QDialog::Rejected);
    EXPECT_TRUE(first.MonthReadOnly());
}

TEST_F(ppAppearanceTest, SelectionWithoutCalendarsLeavesThePageAsItIs) {
    host.setSelectedControls({&first});
    QObject notACalendar;
    // An empty selection and one holding only a foreign object are both tried after a proper load.
    // Neither may clear or refill the page, so the values of the first calendar must still be
    // there.
    host.setSelectedControls({});
    host.setSelectedControls({&notACalendar});
    EXPECT_EQ(startOfWeekList()->currentText(), QStringLiteral("Monday"));
    EXPECT_EQ(preview()->DayNameFormat(), int(Calendar::Long));
    EXPECT_TRUE(control<QCheckBox>("chkMonthRO")->isChecked());
}
