#include "tests/support/QtPrinters.h"
// The date label above the calendar: sized to its text, it shows every date
// of the year whole and never runs under another control, in the names of
// the desktop's language.
#include "calendar/Calendar.h"
#include "platform/DateFormat.h"
#include "tests/shell/DesktopFixture.h"

#include <QLabel>
#include <QLocale>

namespace {

// Switches the desktop's language for one test and puts it back.
class LocaleForTest {
public:
    explicit LocaleForTest(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleForTest() { QLocale::setDefault(m_previous); }
    LocaleForTest(const LocaleForTest&) = delete;
    LocaleForTest& operator=(const LocaleForTest&) = delete;

private:
    QLocale m_previous;
};

} // namespace

// English has "Wednesday" and "Sep"; German and Portuguese longer weekday names.
class DesktopDateLabel : public DesktopFixture,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(DesktopDateLabel, EveryDateOfTheYearShowsWholeAndClearOfTheOtherControls) {
    const LocaleForTest language{QLocale(QString::fromLatin1(GetParam()))};
    storeCompleteSettings();
    load();
    auto* label = control<QLabel>("lblDate");
    ASSERT_NE(label, nullptr);
    QWidget* form = label->parentWidget();
    const QSize windowSize = window->size();
    auto* calendar = control<Calendar>("Calendar1");
    // Every date of a year from a Wednesday in September, then a date of
    // wide digits.
    for (QDate date(2025, 9, 17); date <= QDate(2026, 9, 16); date = date.addDays(1)) {
        calendar->setValue(date);
        ASSERT_EQ(label->text(), DateFormat::format(date, QStringLiteral("dddd, dd mmm yyyy")));
        ASSERT_GE(label->width(), label->sizeHint().width())
            << "cut off: " << label->text().toStdString();
        ASSERT_LE(label->geometry().right(), form->width() - 1) << label->text().toStdString();
        for (QWidget* other : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other == label)
                continue;
            ASSERT_FALSE(label->geometry().intersects(other->geometry()))
                << label->text().toStdString() << " under " << other->objectName().toStdString();
        }
    }
    calendar->setValue(QDate(2088, 8, 28));
    EXPECT_FALSE(label->geometry().intersects(control<QWidget>("ListView1")->geometry()))
        << label->text().toStdString();
    // The window keeps one size whatever the date.
    EXPECT_EQ(window->size(), windowSize);
}

INSTANTIATE_TEST_SUITE_P(Languages, DesktopDateLabel,
                         ::testing::Values("en_US", "de_DE", "pt_BR", "fi_FI"));
