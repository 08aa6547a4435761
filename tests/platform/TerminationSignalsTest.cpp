#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <csignal>
#include <gtest/gtest.h>

namespace {

volatile std::sig_atomic_t g_earlierHandlerRan = 0;
extern "C" void earlierHandler(int) {
    g_earlierHandlerRan = 1;
}

// The termination received() reported once the event loop ran a while.
QList<int> receivedWithin(TerminationSignals& termination, int milliseconds) {
    QList<int> received;
    QObject::connect(&termination, &TerminationSignals::received,
                     [&received](int signalNumber) { received.append(signalNumber); });
    QElapsedTimer watch;
    watch.start();
    while (watch.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return received;
}

} // namespace

// Each of the signals that ask a program to end (SIGHUP, SIGQUIT and
// SIGUSR1 among them, which would otherwise end it at once) reaches the
// event loop instead.
TEST(TerminationSignalsTest, EachSignalReachesTheEventLoopOnceAndTheProgramLivesOn) {
    TerminationSignals termination;
    ASSERT_TRUE(termination.installed());
    const QList<int> sent{SIGTERM, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1};
    for (const int signalNumber : sent)
        std::raise(signalNumber);
    EXPECT_EQ(receivedWithin(termination, 200), sent);
}

TEST(TerminationSignalsTest, TheEarlierHandlingIsBackOnceTheObjectIsGone) {
    struct sigaction earlier = {};
    earlier.sa_handler = earlierHandler;
    sigemptyset(&earlier.sa_mask);
    struct sigaction saved = {};
    ASSERT_EQ(sigaction(SIGTERM, &earlier, &saved), 0);
    {
        TerminationSignals termination;
        std::raise(SIGTERM);
        EXPECT_EQ(receivedWithin(termination, 100), QList<int>{SIGTERM});
        EXPECT_EQ(g_earlierHandlerRan, 0);
    }
    std::raise(SIGTERM);
    EXPECT_EQ(g_earlierHandlerRan, 1);
    sigaction(SIGTERM, &saved, nullptr);

    // A new object owns the termination again.
    TerminationSignals again;
    EXPECT_TRUE(again.installed());
}

TEST(TerminationSignalsTest, NamesTheSignals) {
    EXPECT_EQ(TerminationSignals::name(SIGTERM), QStringLiteral("SIGTERM"));
    EXPECT_EQ(TerminationSignals::name(SIGINT), QStringLiteral("SIGINT"));
    EXPECT_EQ(TerminationSignals::name(SIGHUP), QStringLiteral("SIGHUP"));
    EXPECT_EQ(TerminationSignals::name(SIGQUIT), QStringLiteral("SIGQUIT"));
    EXPECT_EQ(TerminationSignals::name(SIGUSR1), QStringLiteral("SIGUSR1"));
    EXPECT_EQ(TerminationSignals::name(SIGUSR2), QStringLiteral("signal %1").arg(SIGUSR2));
}
