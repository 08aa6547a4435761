/*
 * Exercises the timer wrapper: its starting state, its ticking while enabled, and a handler that
 * switches its own timer. Ticks arrive only while an event loop runs, so the tests use
 * QTest::qWait and qWaitFor, which process events as they wait.
 */
#include "tests/support/QtPrinters.h"

#include "platform/QtTimer.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(QtTimerTest, IsAPreciseRepeatingTimerSwitchedOffAtFirst) {
    QtTimer timer(1000);
    EXPECT_EQ(timer.Interval(), 1000);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.qTimer().timerType(), Qt::PreciseTimer);
    EXPECT_FALSE(timer.qTimer().isSingleShot());
    timer.setInterval(250);
    EXPECT_EQ(timer.Interval(), 250);
}

TEST(QtTimerTest, TicksWhileOnAndNotWhenOff) {
    QtTimer timer(5);
    int ticks = 0;
    timer.setTimerHandler([&] { ++ticks; });
    // Six intervals of 5 ms pass here, so a timer that started merely because it got a handler
    // would show up.
    QTest::qWait(30);
    EXPECT_EQ(ticks, 0);
    timer.setEnabled(true);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 5000));
    timer.setEnabled(false);
    EXPECT_FALSE(timer.Enabled());
    // More than three ticks may have come by now, so the later check compares with the actual
    // count.
    const int stopped = ticks;
    QTest::qWait(30);
    EXPECT_EQ(ticks, stopped);
}

// The schedule's tick switches its timer off around a page and on again.
TEST(QtTimerTest, TheHandlerMaySwitchItsTimerOffAndOnAgain) {
    QtTimer timer(5);
    int ticks = 0;
    QList<bool> enabledInHandler;
    timer.setTimerHandler([&] {
        ++ticks;
        timer.setEnabled(false);
        enabledInHandler.append(timer.Enabled());
        // Ticks 1 and 2 switch the timer on again and tick 3 leaves it off, so the count has to
        // stay at 3.
        if (ticks < 3)
            timer.setEnabled(true);
    });
    timer.setEnabled(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 5000));
    QTest::qWait(30);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(enabledInHandler, (QList<bool>{false, false, false}));
}

} // namespace
