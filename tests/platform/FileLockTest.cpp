#include "platform/FileLock.h"
#include "platform/PlainFile.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>

namespace {

class FolderFilesTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(FolderFilesTest, AnExclusiveLockKeepsEveryOtherHolderOutUntilReleased) {
    FileLock first(path("x.lock"));
    ASSERT_TRUE(first.lock(0));

    // A second holder (its own open file, as another process has) waits and gives up.
    FileLock second(path("x.lock"));
    EXPECT_FALSE(second.lock(50));
    EXPECT_TRUE(second.errorString().contains(path("x.lock")))
        << second.errorString().toStdString();
    EXPECT_FALSE(second.lock(0, FileLock::Mode::Shared));

    first.unlock();
    EXPECT_TRUE(second.lock(0));
}

// A holder that removes its lock file before letting go (a finished page's
// lock): a waiter that had the removed file open must not count it as the
// lock, or a third holder would take the new file at the path beside it.
TEST_F(FolderFilesTest, AWaiterNeverHoldsALockFileItsHolderRemoved) {
    FileLock holder(path("x.lock"));
    ASSERT_TRUE(holder.lock(0));
    FileLock waiter(path("x.lock"));
    bool waited = false;
    std::thread waiting([&] { waited = waiter.lock(5000); });
    QThread::msleep(200); // the waiter has the file open and polls its lock
    ASSERT_TRUE(QFile::remove(path("x.lock")));
    holder.unlock();
    waiting.join();
    ASSERT_TRUE(waited) << waiter.errorString().toStdString();

    FileLock third(path("x.lock"));
    EXPECT_FALSE(third.lock(0));
}

TEST_F(FolderFilesTest, SharedLocksGoTogetherAndHoldAnExclusiveOneBack) {
    FileLock a(path("x.lock")), b(path("x.lock")), writer(path("x.lock"));
    ASSERT_TRUE(a.lock(0, FileLock::Mode::Shared));
    EXPECT_TRUE(b.lock(0, FileLock::Mode::Shared));
    EXPECT_FALSE(writer.lock(20));
    a.unlock();
    b.unlock();
    EXPECT_TRUE(writer.lock(0));
}

TEST_F(FolderFilesTest, LinksAndFoldersAreNeverFollowedOrWritten) {
    TempFolders::writeFile(path("target"), "KEEP");
    ASSERT_TRUE(QFile::link(path("target"), path("link")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));

    FileLock lock(path("link"));
    EXPECT_FALSE(lock.lock(0));
    EXPECT_TRUE(lock.errorString().contains(QStringLiteral("symbolic link")));

    EXPECT_TRUE(PlainFile::refusal(path("missing")).isEmpty());
    EXPECT_TRUE(PlainFile::refusal(path("target")).isEmpty());
    EXPECT_TRUE(PlainFile::refusal(path("link")).contains(QStringLiteral("symbolic link")));
    EXPECT_TRUE(PlainFile::refusal(path("folder")).contains(QStringLiteral("not a regular file")));
    EXPECT_FALSE(PlainFile::append(path("link"), "X", "\n").isEmpty());
    EXPECT_FALSE(PlainFile::append(path("folder"), "X", "\n").isEmpty());
    EXPECT_FALSE(PlainFile::writeAfresh(path("folder"), "X").isEmpty());

    // A link where a scratch file goes is replaced by a file, its target untouched.
    EXPECT_TRUE(PlainFile::writeAfresh(path("link"), "NEW").isEmpty());
    EXPECT_EQ(TempFolders::readFile(path("target")), "KEEP");
    EXPECT_TRUE(PlainFile::refusal(path("link")).isEmpty());
    EXPECT_EQ(TempFolders::readFile(path("link")), "NEW");
}

TEST_F(FolderFilesTest, AppendStartsALineOfItsOwn) {
    EXPECT_TRUE(PlainFile::append(path("f"), "A\r\n", "\r\n").isEmpty()); // created
    EXPECT_TRUE(PlainFile::append(path("f"), "B\r\n", "\r\n").isEmpty());
    TempFolders::writeFile(path("g"), "NO END");
    EXPECT_TRUE(PlainFile::append(path("g"), "C\r\n", "\r\n").isEmpty());
    EXPECT_EQ(TempFolders::readFile(path("f")), "A\r\nB\r\n");
    EXPECT_EQ(TempFolders::readFile(path("g")), "NO END\r\nC\r\n");
}

TEST_F(FolderFilesTest, AnAppendThatDoesNotFitLeavesNoPartOfItBehind) {
    TempFolders::writeFile(path("f"), "0123456789\r\n");
    // The file may grow by four bytes only, as on a disk that is nearly full.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 16;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString reason = PlainFile::append(path("f"), "A LONGER RECORD\r\n", "\r\n");
    const QString afresh = PlainFile::writeAfresh(path("g"), "A LONGER RECORD\r\n");
    const QString created = PlainFile::append(path("h"), "A LONGER RECORD\r\n", "\r\n");
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(reason.contains(path("f"))) << reason.toStdString();
    EXPECT_EQ(TempFolders::readFile(path("f")), "0123456789\r\n");
    EXPECT_FALSE(afresh.isEmpty());
    EXPECT_TRUE(created.contains(path("h"))) << created.toStdString();
    // A file that could not be written is not left behind, empty or in part.
    EXPECT_FALSE(QFileInfo::exists(path("g")));
    EXPECT_FALSE(QFileInfo::exists(path("h")));
}
