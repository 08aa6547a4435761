/*
 * Checks where the program's folders lie and who may read what is made in them. The path tests set
 * the XDG variables, through TempFolders or directly, and compare the resulting paths. The
 * permission tests first set a permissive umask, then create folders and files through the
 * program's own helpers and read the modes back from the file system.
 */
#include "platform/StandardFolders.h"
#include "platform/FileLock.h"
#include "platform/PlainFile.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(StandardFolders, FollowTheXdgVariables) {
    TempFolders folders;
    EXPECT_EQ(StandardFolders::programFolder(),
              folders.root() + QStringLiteral("/data/tamsel-quorvane"));
    EXPECT_EQ(StandardFolders::configFolder(),
              folders.root() + QStringLiteral("/config/tamsel-quorvane"));
    EXPECT_EQ(StandardFolders::autostartFolder(),
              folders.root() + QStringLiteral("/config/autostart"));
    EXPECT_EQ(StandardFolders::stateFolder(),
              folders.root() + QStringLiteral("/state/tamsel-quorvane"));
    EXPECT_TRUE(QDir(StandardFolders::programFolder()).exists());
}

TEST(StandardFolders, IgnoreARelativeXdgPath) {
    TempFolders folders;
    // A relative path would depend on the working directory, so the default below the home folder
    // is expected instead.
    qputenv("XDG_DATA_HOME", "relative/path");
    EXPECT_EQ(StandardFolders::programFolder(),
              QDir::homePath() + QStringLiteral("/.local/share/tamsel-quorvane"));
    qputenv("XDG_STATE_HOME", "state");
    EXPECT_EQ(StandardFolders::stateFolder(),
              QDir::homePath() + QStringLiteral("/.local/state/tamsel-quorvane"));
}

namespace {

// The umask most desktops run with: without care, new folders would be 0755
// and new files 0644, readable by every local user.
class SharingUmask {
public:
    // umask() returns the previous mask as it sets the new one. The mask belongs to the whole
    // process, so the destructor has to put it back.
    SharingUmask() : m_old(::umask(022)) {}
    ~SharingUmask() { ::umask(m_old); }
    SharingUmask(const SharingUmask&) = delete;
    SharingUmask& operator=(const SharingUmask&) = delete;

private:
    mode_t m_old;
};

// lstat() looks at the path itself and does not follow a symbolic link. The mask 07777 drops the
// file type and keeps the permission, set-id and sticky bits.
mode_t modeOf(const QString& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

} // namespace

TEST(StandardFolders, MakeEveryNewFolderPrivateAndLeaveAnExistingOneAsItIs) {
    TempFolders folders;
    const SharingUmask umask;
    const QString existing = folders.root() + QStringLiteral("/state");
    ASSERT_TRUE(QDir().mkdir(existing));
    // chmod() is not subject to the umask, so the folder starts at exactly 0755, however mkdir
    // made it.
    ASSERT_EQ(::chmod(QFile::encodeName(existing).constData(), 0755), 0);

    // Two levels are missing here, so the folder in between is checked as well as the last one.
    const QString deep = existing + QStringLiteral("/tamsel-quorvane/pages-begun");
    ASSERT_TRUE(StandardFolders::ensureFolder(deep));
    EXPECT_EQ(modeOf(existing), 0755u);
    EXPECT_EQ(modeOf(existing + QStringLiteral("/tamsel-quorvane")), 0700u);
    EXPECT_EQ(modeOf(deep), 0700u);
    EXPECT_TRUE(StandardFolders::ensureFolder(deep)); // there already: still fine
}

TEST(StandardFolders, FilesTheProgramCreatesAreTheUsersAlone) {
    TempFolders folders;
    const SharingUmask umask;
    const QString folder = folders.programFolder();
    const QString appended = folder + QStringLiteral("/20261218.pdt");
    const QString fresh = folder + QStringLiteral("/Temp.pdt");
    const QString locked = folder + QStringLiteral("/DayFiles.lock");
    // An empty result counts as success for both writing calls.
    ASSERT_TRUE(PlainFile::append(appended, "\"12:00\",\"HI\"\r\n", "\r\n").isEmpty());
    ASSERT_TRUE(PlainFile::writeAfresh(fresh, "x").isEmpty());
    FileLock lock(locked);
    ASSERT_TRUE(lock.lock(0));
    for (const QString& path : {appended, fresh, locked})
        EXPECT_EQ(modeOf(path), 0600u) << path.toStdString();
}
