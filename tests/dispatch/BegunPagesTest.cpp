#include "dispatch/BegunPages.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

PageAttempt pageOf(const char* message, int hour) {
    PageAttempt attempt;
    attempt.began = QDateTime(QDate(2026, 3, 2), QTime(hour, 0));
    attempt.message = QString::fromLatin1(message);
    attempt.comPort = QStringLiteral("1");
    return attempt;
}

} // namespace

// A mark is held while its page runs: another look leaves it alone. Once the
// holder is gone without finishing (killed), the next look takes the page as
// interrupted, once; a finished page leaves nothing behind.
TEST(BegunPagesTest, OnlyTheMarksOfPagesWhoseCopyIsGoneAreTakenAsInterrupted) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pages-begun"));
    BegunPages looker(path);

    {
        BegunPages running(path);
        ASSERT_TRUE(running.begin(pageOf("RUNNING", 8)));
        EXPECT_TRUE(looker.takeInterrupted().isEmpty());
        running.finish();
        EXPECT_TRUE(looker.takeInterrupted().isEmpty());
        // The mark and its lock are both gone: pages leave no files behind.
        EXPECT_EQ(QDir(path).entryList(QDir::Files | QDir::Hidden), QStringList());
        ASSERT_TRUE(running.begin(pageOf("AGAIN", 8)));
        EXPECT_TRUE(looker.takeInterrupted().isEmpty());
    }
    EXPECT_EQ(QDir(path).entryList(QDir::Files | QDir::Hidden), QStringList());

    // A copy that died during its page: its mark stays, its lock is gone.
    {
        BegunPages killed(path);
        ASSERT_TRUE(killed.begin(pageOf("CUT SHORT", 9)));
        const QString mark = QDir(path).filePath(
            QDir(path).entryList({QStringLiteral("*.jsonl")}, QDir::Files).value(0));
        const QByteArray kept = [&] {
            QFile file(mark);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        killed.finish();
        QFile file(mark);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kept);
    }
    const QList<PageAttempt> interrupted = looker.takeInterrupted();
    ASSERT_EQ(interrupted.size(), 1);
    EXPECT_EQ(interrupted[0].outcome, PageAttempt::Outcome::Interrupted);
    EXPECT_EQ(interrupted[0].message, QStringLiteral("CUT SHORT"));
    EXPECT_EQ(interrupted[0].began, QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    EXPECT_FALSE(interrupted[0].detail.isEmpty());
    EXPECT_TRUE(looker.takeInterrupted().isEmpty());
}
