/*
 * Runs real copies of the probe program as child processes and reads their output to check that
 * one copy per name becomes primary and that later ones reach it. The copies of a test share one
 * temporary runtime folder, where the primary's socket lies. A test reads a copy's first line
 * before relying on its role, because the probe prints that line only after its SingleInstance is
 * built.
 */
#include "platform/SingleInstance.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Copies of the probe program started in a private runtime folder.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_runtime.isValid()); }

    // Primary copies run until their input closes or they are killed, so each is killed here and
    // then waited for; for those that have already ended this changes nothing.
    void TearDown() override {
        for (auto& process : m_processes) {
            process->kill();
            process->waitForFinished(5000);
        }
    }

    // The fixture keeps ownership of the process and the caller gets a plain pointer. That pointer
    // stays valid when the vector grows, since only the unique_ptr moves, not the QProcess.
    QProcess* start(const QString& name = QStringLiteral("tq-probe"),
                    const QStringList& roleAndRequest = {}) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Replaces the inherited value, so that the probes neither meet a copy in the user's own
        // session nor leave a socket there.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        process->setProcessEnvironment(environment);
        process->setProgram(QStringLiteral(TQ_SINGLE_INSTANCE_PROBE));
        process->setArguments(QStringList{name} + roleAndRequest);
        process->start();
        EXPECT_TRUE(process->waitForStarted(5000));
        m_processes.push_back(std::move(process));
        return m_processes.back().get();
    }

    // The next line the probe prints, without its line end.
    static QByteArray nextLine(QProcess* process, int timeoutMs = 15000) {
        // Output can arrive in pieces, so this waits until a whole line is buffered. Lines already
        // received are returned even when the process has ended. The timeout applies to each wait,
        // not to the whole line.
        while (!process->canReadLine()) {
            if (!process->waitForReadyRead(timeoutMs))
                return QByteArray("(nothing)");
        }
        return process->readLine().trimmed();
    }

    QString socketPath(const QString& name = QStringLiteral("tq-probe")) const {
        return m_runtime.path() + QLatin1Char('/') + name;
    }

    // Declared before the processes and therefore destroyed after them, so the folder outlives the
    // copies that use it.
    QTemporaryDir m_runtime;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

TEST_F(SingleInstanceTest, ASecondStartAsksTheRunningCopyToShowItselfAndEnds) {
    QProcess* first = start();
    ASSERT_EQ(nextLine(first), "primary");
    EXPECT_TRUE(QFileInfo(socketPath()).exists()) << "the socket lies in the runtime folder";

    // The second round shows that the primary goes on listening after it has served one request.
    for (int round = 0; round < 2; ++round) {
        QProcess* second = start();
        EXPECT_EQ(nextLine(second), "secondary");
        ASSERT_TRUE(second->waitForFinished(10000));
        EXPECT_EQ(second->exitCode(), 0);
        EXPECT_EQ(nextLine(first), "show") << "round " << round;
    }
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(SingleInstanceTest, ALaterStartLearnsTheRunningCopysProcessAndRoleAndAQueryShowsNothing) {
    const QString name = QStringLiteral("tq-probe");
    QProcess* first = start(name, {QStringLiteral("headless")});
    ASSERT_EQ(nextLine(first), "primary");
    // The first copy's role is "headless" while the later ones pass "desktop", so this line can
    // only match if the role came from the running copy.
    const QByteArray running = "running " + QByteArray::number(first->processId()) + " headless";

    // Asking only who runs: the running copy is told nothing to show.
    QProcess* query = start(name, {QStringLiteral("desktop"), QStringLiteral("query")});
    EXPECT_EQ(nextLine(query), "secondary");
    EXPECT_EQ(nextLine(query), running);
    ASSERT_TRUE(query->waitForFinished(10000));
    // The running copy handles a request before its answer leaves.
    EXPECT_FALSE(first->waitForReadyRead(300)) << first->readAll().toStdString();

    // A start that asks for the window learns the same; the running copy hears it.
    QProcess* show = start(name, {QStringLiteral("desktop")});
    EXPECT_EQ(nextLine(show), "secondary");
    EXPECT_EQ(nextLine(show), running);
    EXPECT_EQ(nextLine(first), "show");
}

// Both copies share the runtime folder, so only the name keeps their sockets apart.
TEST_F(SingleInstanceTest, OtherNamesAreOtherPrograms) {
    QProcess* first = start(QStringLiteral("tq-probe"));
    ASSERT_EQ(nextLine(first), "primary");
    QProcess* other = start(QStringLiteral("tq-other"));
    EXPECT_EQ(nextLine(other), "primary");
}

TEST_F(SingleInstanceTest, TheSocketOfACopyThatDiedIsTakenOver) {
    QProcess* first = start();
    ASSERT_EQ(nextLine(first), "primary");
    first->kill(); // no chance to remove its socket
    ASSERT_TRUE(first->waitForFinished(5000));
    ASSERT_TRUE(QFileInfo(socketPath()).exists()) << "a dead copy leaves its socket behind";

    QProcess* next = start();
    ASSERT_EQ(nextLine(next), "primary");
    // A third copy proves that the takeover left a working socket: it must find the new primary
    // and get its request through.
    QProcess* later = start();
    EXPECT_EQ(nextLine(later), "secondary");
    EXPECT_EQ(nextLine(next), "show");
}

TEST_F(SingleInstanceTest, APrimaryThatEndsNormallyLeavesNoSocket) {
    QProcess* first = start();
    ASSERT_EQ(nextLine(first), "primary");
    // The probe's read() then returns 0 and its event loop quits, so main returns and the
    // SingleInstance is destroyed in the normal way, unlike after kill().
    first->closeWriteChannel(); // the probe quits when its input closes
    ASSERT_TRUE(first->waitForFinished(10000));
    EXPECT_FALSE(QFileInfo(socketPath()).exists());
    EXPECT_EQ(nextLine(start()), "primary");
}

TEST_F(SingleInstanceTest, CopiesStartedTogetherAgreeOnOnePrimary) {
    std::vector<QProcess*> copies;
    // start() waits only for the process to run, not for its first line, so the four copies can
    // compete for the name.
    for (int i = 0; i < 4; ++i)
        copies.push_back(start());
    int primaries = 0;
    int secondaries = 0;
    for (QProcess* copy : copies) {
        // A copy that prints nothing in time yields "(nothing)" and counts as neither, so 1 and 3
        // together also prove that all four answered.
        const QByteArray line = nextLine(copy);
        primaries += line == "primary" ? 1 : 0;
        secondaries += line == "secondary" ? 1 : 0;
    }
    EXPECT_EQ(primaries, 1);
    EXPECT_EQ(secondaries, 3);
}

} // namespace
