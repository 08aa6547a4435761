#include "platform/StandardFolders.h"
#include "QtPrinters.h"
#include "TempFolders.h"

#include <QDir>
#include <gtest/gtest.h>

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
    qputenv("XDG_DATA_HOME", "relative/path");
    EXPECT_EQ(StandardFolders::programFolder(),
              QDir::homePath() + QStringLiteral("/.local/share/tamsel-quorvane"));
    qputenv("XDG_STATE_HOME", "state");
    EXPECT_EQ(StandardFolders::stateFolder(),
              QDir::homePath() + QStringLiteral("/.local/state/tamsel-quorvane"));
}
