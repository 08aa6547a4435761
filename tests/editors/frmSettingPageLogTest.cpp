/*
 * Presses the dialog's Test button against a simulated modem, once answering and once silent, and
 * reads back the one record the page log then holds. The log is attached to the dialogue as its
 * recorder before the dialog opens and detached at the end of each pass, so a record can come only
 * from the page sent in that pass.
 */
#include "tests/support/QtPrinters.h"
// The Setting dialog's test page leaves its record in the page log as a
// test, with the dialog's port and the device it resolved to.
#include "dispatch/PageLog.h"
#include "tests/dispatch/ClockDriver.h"
#include "tests/editors/SettingDialogWorld.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(frmSettingPageLog, TestPageIsRecordedAsATest) {
    struct Case {
        const char* name;
        bool silent;
        PageAttempt::Outcome outcome;
    };
    for (const Case& c : {Case{"answered", false, PageAttempt::Outcome::Sent},
                          Case{"silent", true, PageAttempt::Outcome::NoAnswer}}) {
        SCOPED_TRACE(c.name);
        ModemSimulator::Script script;
        script.silent = c.silent;
        SettingDialogWorld world(script);
        ClockDriver driver(world.clock, 0.05);
        PageLog log(world.folders.stateFolder(), world.settings, world.boxes);
        world.dialogue.setRecorder(&log);
        world.open();
        QLineEdit* txtCOMPort = world.box("txtCOMPort");
        txtCOMPort->setText(QStringLiteral("3")); // the simulator, through the port map
        world.box("txtMessage")->setText(QStringLiteral("HI 5 A"));

        QTest::mouseClick(world.child<QPushButton>("cmdTest"), Qt::LeftButton);

        const QList<PageAttempt> records = log.records();
        // The checks below index records[0], so the test has to stop here when nothing was
        // recorded.
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records[0].origin, PageAttempt::Origin::Test);
        EXPECT_EQ(records[0].outcome, c.outcome) << records[0].detail.toStdString();
        EXPECT_EQ(records[0].message, QStringLiteral("HI 5 A"));
        EXPECT_EQ(records[0].comPort, QStringLiteral("3"));
        EXPECT_EQ(records[0].device, world.modem.devicePath());
        EXPECT_TRUE(records[0].timeText.isEmpty());
        EXPECT_FALSE(records[0].lateSeconds.has_value());
        EXPECT_EQ(records[0].began, QDateTime(QDate(2026, 3, 2), QTime(8, 0)));
        // The log is declared after the world and so is destroyed before it; the dialogue must let
        // go of it first.
        world.dialogue.setRecorder(nullptr);
    }
}

} // namespace
