#include "tests/support/QtPrinters.h"
// The moment the schedule looked up to, kept in a real folder.
#include "scheduler/ScheduleHorizon.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A damaged moment is told once, naming the file and where it was kept
// aside; the moment the file was last written stands in for it, so the
// items due since still count as missed rather than passing unseen.
TEST(ScheduleHorizon, ADamagedMomentIsToldKeptAsideAndTheFilesLastWriteStandsIn) {
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime written = now.addSecs(-2 * 3600);
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* told;
    };
    const QList<Case> cases = {
        {"empty", QByteArray(), "it is empty"},
        {"garbage", QByteArray("\x01\xfe not a moment\n"), "it holds no moment"},
        {"a moment far in the future", QByteArray("9999-12-31T23:59:00.000Z\n"),
         "lies in the future"},
        {"two lines", QByteArray("2026-03-10T09:00:00.000Z\n2026-03-10T09:01:00.000Z\n"),
         "not the one line"},
        {"a line longer than a moment", QByteArray(4096, '2') + '\n', "not the one line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath(ScheduleHorizon::FileName);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        ASSERT_TRUE(file.flush()); // not after the time is set
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
        file.close();

        QStringList told;
        const auto tell = [&told](const QString& text) { told.append(text); };
        ScheduleHorizon horizon(folder.path(), {}, tell);
        const QDateTime loaded = horizon.load(now);
        EXPECT_LE(std::abs(loaded.secsTo(written)), 1) << loaded.toString().toStdString();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(path + QStringLiteral(" is damaged")))
            << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(path + QStringLiteral(".damaged")));
        EXPECT_TRUE(told[0].contains(QLatin1String(c.told))) << told[0].toStdString();
        EXPECT_FALSE(QFile::exists(path));

        // Written again as the schedule goes on; a later start is silent.
        horizon.lookedAt(now, true);
        ScheduleHorizon again(folder.path(), {}, tell);
        EXPECT_EQ(again.load(now), now);
        EXPECT_EQ(told.size(), 1);
    }
}

// A sound moment is taken as written, also one a little ahead of a clock
// set back.
TEST(ScheduleHorizon, ASoundMomentIsTakenAsWritten) {
    QTemporaryDir folder;
    const QDateTime now = QDateTime::currentDateTime();
    QStringList told;
    ScheduleHorizon(folder.path()).lookedAt(now.addSecs(3600), true);
    ScheduleHorizon horizon(folder.path(), {}, [&told](const QString& text) { told.append(text); });
    EXPECT_EQ(horizon.load(now), now.addSecs(3600));
    EXPECT_TRUE(told.isEmpty());
}

} // namespace
