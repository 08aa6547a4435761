#include "editors/frmSchedule.h"
#include "settings/SettingsState.h"
#include "tests/editors/DialogWorld.h"
#include "tests/support/QtPrinters.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

// The Schedule dialog over real settings storage in a private home.
class ScheduleDialogTest : public ::testing::Test, public DialogWorld<frmSchedule> {
protected:
    frmSchedule& open(const QString& wakeUnavailable = {}) {
        return show(std::make_unique<frmSchedule>(
            nullptr, ScheduleDialogInputs{settings, storage, wakeUnavailable, boxes, help}));
    }
};

// Every rule off at first; ticked and set, OK stores them as --set would and
// puts them in the shared settings; unticked again, they are off.
TEST_F(ScheduleDialogTest, OkStoresTheRulesThroughTheirSettingKeys) {
    open();
    EXPECT_FALSE(child<QCheckBox>("chkLateLimit")->isChecked());
    EXPECT_FALSE(child<QSpinBox>("spnLateMinutes")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>("chkRetries")->isChecked());

    child<QCheckBox>("chkLateLimit")->setChecked(true);
    child<QSpinBox>("spnLateMinutes")->setValue(20);
    child<QCheckBox>("chkRetries")->setChecked(true);
    child<QSpinBox>("spnRetries")->setValue(2);
    child<QSpinBox>("spnRetryMinutes")->setValue(10);
    child<QPushButton>("cmdOK")->click();

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(stored("late-limit"), QStringLiteral("20"));
    EXPECT_EQ(stored("retries"), QStringLiteral("2"));
    EXPECT_EQ(stored("retry-minutes"), QStringLiteral("10"));
    EXPECT_EQ(settings.LateLimitMinutes, 20);
    EXPECT_EQ(settings.Retries, 2);
    EXPECT_EQ(settings.RetryMinutes, 10);

    open();
    EXPECT_TRUE(child<QCheckBox>("chkLateLimit")->isChecked());
    EXPECT_EQ(child<QSpinBox>("spnLateMinutes")->value(), 20);
    child<QCheckBox>("chkLateLimit")->setChecked(false);
    child<QPushButton>("cmdOK")->click();
    EXPECT_EQ(stored("late-limit"), QStringLiteral("0"));
    EXPECT_EQ(settings.LateLimitMinutes, 0);
    EXPECT_EQ(settings.Retries, 2);
}

// Where wake alarms cannot be set the box is off and says why; Help opens
// the dialog's topic; Cancel stores nothing.
TEST_F(ScheduleDialogTest, WakeAlarmsThatCannotBeSetAreShownUnavailable) {
    settings.WakeForNextPage = true;
    open(QStringLiteral("the program may not set wake alarms"));
    EXPECT_FALSE(child<QCheckBox>("chkWake")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>("chkWake")->isChecked());
    EXPECT_TRUE(child<QLabel>("lblWakeUnavailable")->isVisible());
    EXPECT_EQ(child<QLabel>("lblWakeUnavailable")->text(),
              QStringLiteral("Not available: the program may not set wake alarms."));

    child<QPushButton>("cmdHelp")->click();
    EXPECT_EQ(help.calls, QList<int>{Help::ScheduleContext});
    child<QCheckBox>("chkRetries")->setChecked(true);
    child<QPushButton>("cmdCancel")->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(stored("retries"), QStringLiteral("0"));
}

} // namespace
