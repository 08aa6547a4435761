#include "ProgramRun.h"
#include "QtPrinters.h"
#include "TempFolders.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <gtest/gtest.h>

// The commands that only show something (the items, the dial plan, the
// settings, an export to standard output, the help and the version) leave
// every file and folder of the user as it was, on a first run as much as
// with settings and items stored.

namespace {

// Everything under the test's XDG folders: each entry's kind, permissions,
// time of last change and bytes.
QMap<QString, QString> snapshot(const QString& root) {
    QMap<QString, QString> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QString description =
            QStringLiteral("%1 %2 %3")
                .arg(info.isDir() ? QStringLiteral("folder") : QStringLiteral("file"))
                .arg(int(info.permissions()), 0, 16)
                .arg(info.lastModified().toMSecsSinceEpoch());
        if (info.isFile())
            description +=
                u' ' + QString::fromLatin1(TempFolders::readFile(info.filePath()).toHex());
        entries.insert(QDir(root).relativeFilePath(info.filePath()), description);
    }
    return entries;
}

enum class Stored { Nothing, SettingsWithoutKeyMap, SettingsAndItems };

void store(Stored stored, const TempFolders& folders) {
    if (stored == Stored::Nothing)
        return;
    storeMixedMessageSettings(folders);
    if (stored == Stored::SettingsWithoutKeyMap) {
        QFile::remove(folders.programFolder() + QStringLiteral("/KeyMap.dat"));
        return;
    }
    TempFolders::writeFile(folders.programFolder() + u'/' +
                               QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                               QStringLiteral(".pdt"),
                           RecordFormat::encode(QStringLiteral("23:59"), QStringLiteral("HELLO")));
    QDir().mkpath(folders.stateFolder());
    TempFolders::writeFile(folders.stateFolder() + QStringLiteral("/page-log.jsonl"),
                           QByteArrayLiteral("{}\n"));
}

} // namespace

TEST(ReadOnlyCommands, CreateAndChangeNoFile) {
    const QStringList commands[] = {
        {QStringLiteral("--list")},
        {QStringLiteral("--list"), QStringLiteral("--json")},
        {QStringLiteral("--dial-plan"), QStringLiteral("HI 5 A")},
        {QStringLiteral("--get"), QStringLiteral("channel")},
        {QStringLiteral("--get"), QStringLiteral("launch-with-window")},
        {QStringLiteral("--list-settings")},
        {QStringLiteral("--export-ics"), QStringLiteral("-")},
        {QStringLiteral("--help")},
        {QStringLiteral("--version")},
    };
    for (const Stored stored :
         {Stored::Nothing, Stored::SettingsWithoutKeyMap, Stored::SettingsAndItems}) {
        for (const QStringList& command : commands) {
            SCOPED_TRACE(command.join(u' ').toStdString() + " with stored state " +
                         std::to_string(int(stored)));
            const TempFolders folders;
            store(stored, folders);
            const QMap<QString, QString> before = snapshot(folders.root());
            const ProgramRun run = runProgram(command);
            ASSERT_TRUE(run.finished);
            // A dial plan without settings is refused; everything else succeeds.
            const bool refused =
                stored == Stored::Nothing && command.constFirst() == QStringLiteral("--dial-plan");
            EXPECT_EQ(run.exitCode, refused ? 1 : 0) << run.err.toStdString();
            EXPECT_EQ(snapshot(folders.root()), before);
        }
    }
}
