#include "tests/support/QtPrinters.h"
// The guard against sleep against a login manager on a private bus
// (python-dbusmock's logind), and without any; the wake alarm on the real
// alarm clock.
#include "platform/SleepGuard.h"
#include "platform/WakeAlarm.h"
#include "tests/support/MockLoginManager.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString Who = QStringLiteral("Sleep guard test");

// The system bus is chosen once per process: each test here runs alone
// (one test per process, as ctest runs them).
TEST(SleepGuard, HoldsOffSleepWhileHeldAndTellsOfAWake) {
    if (!MockLoginManager::available())
        GTEST_SKIP() << MockLoginManager::Missing;
    MockLoginManager login;
    ASSERT_TRUE(login.ready());
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", login.address().toLatin1());

    LoginManagerSleepGuard guard(Who);
    ASSERT_TRUE(guard.available()) << guard.unavailableReason().toStdString();
    {
        const SleepGuard::Hold hold = guard.holdOffSleep(QStringLiteral("Sending a page"));
        EXPECT_TRUE(hold.held());
        EXPECT_TRUE(login.waitForInhibitor(Who, true, 5000));
        const QString held = login.inhibitors();
        EXPECT_TRUE(
            held.contains(QStringLiteral("'sleep', '%1', 'Sending a page', 'block'").arg(Who)))
            << held.toStdString();
    }
    EXPECT_TRUE(login.waitForInhibitor(Who, false, 5000)) << "released with the hold";

    QSignalSpy resumed(&guard, &SleepGuard::resumed);
    ASSERT_TRUE(login.emitPrepareForSleep(true));
    ASSERT_TRUE(login.emitPrepareForSleep(false));
    ASSERT_TRUE(resumed.wait(5000));
    EXPECT_EQ(resumed.count(), 1) << "going to sleep is not a wake";
}

TEST(SleepGuard, WithoutALoginManagerNothingIsHeld) {
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system_bus_socket");
    LoginManagerSleepGuard guard(Who);
    EXPECT_FALSE(guard.available());
    EXPECT_EQ(guard.unavailableReason(), QStringLiteral("no system bus"));
    EXPECT_FALSE(guard.holdOffSleep(QStringLiteral("Sending a page")).held());
}

} // namespace

namespace {

// The real alarm clock, where the test may set it: set a second ahead it
// goes off; cleared, it does not.
TEST(WakeAlarm, GoesOffAtItsMomentUnlessCleared) {
    WakeAlarm alarm;
    if (!alarm.available())
        GTEST_SKIP() << alarm.unavailableReason().toStdString();
    ASSERT_TRUE(alarm.armAt(QDateTime::currentDateTime().addMSecs(300)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return alarm.wentOff(); }, 5000));

    ASSERT_TRUE(alarm.armAt(QDateTime::currentDateTime().addMSecs(300)));
    ASSERT_TRUE(alarm.armAt({}));
    QTest::qWait(600);
    EXPECT_FALSE(alarm.wentOff());
    EXPECT_FALSE(alarm.armedAt().isValid());
}

} // namespace
