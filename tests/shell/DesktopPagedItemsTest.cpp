#include "tests/support/QtPrinters.h"
// What the hidden main window's schedule paged, kept in the state folder: a
// start after the clock was set back pages nothing twice, and a record that
// cannot be kept is told once, in a box shown after the page.
#include "scheduler/PagedItems.h"
#include "shell/Notifications.h"
#include "tests/shell/DesktopFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString NotKept = QStringLiteral("The record of pages sent could not be kept");

class DesktopPagedItems : public DesktopFixture {
protected:
    // Complete settings: the window is hidden and the schedule runs. The
    // port has no device, so every page fails at once (and still counts).
    void loadHiddenWithTwoItems() {
        storeCompleteSettings();
        addItem(QStringLiteral("20260105.pdt"), QStringLiteral("08:01"), QStringLiteral("ONE"));
        addItem(QStringLiteral("20260105.pdt"), QStringLiteral("08:02"), QStringLiteral("TWO"));
        load();
        ASSERT_TRUE(window->isHiddenToTray());
        ASSERT_TRUE(timer.Enabled());
    }
    void tickAt(int hours, int minutes) {
        clock.setTime(hours, minutes);
        timer.tick();
    }
    QList<ScriptedMessageBoxes::Shown> notKeptBoxes() const {
        QList<ScriptedMessageBoxes::Shown> found;
        for (const ScriptedMessageBoxes::Shown& box : boxes.shown())
            if (box.text.startsWith(NotKept))
                found.append(box);
        return found;
    }
};

TEST_F(DesktopPagedItems, AStartAfterTheClockWasSetBackPagesNothingTwice) {
    stateFolder = folders.stateFolder();
    loadHiddenWithTwoItems();
    tickAt(8, 1);
    EXPECT_EQ(G.Pending.PendingMessage, QStringLiteral("TWO"));
    EXPECT_TRUE(QFile::exists(QDir(stateFolder).filePath(PagedItems::FileName)));

    window.reset(); // the program ends; the clock is set back; it starts again
    G.Pending = PendingCursor{};
    clock.setTime(8, 0);
    load();
    EXPECT_EQ(G.Pending.PendingIndex, 2);
    EXPECT_EQ(G.Pending.PendingMessage, QStringLiteral("TWO"));
    EXPECT_TRUE(notKeptBoxes().isEmpty());
}

TEST_F(DesktopPagedItems, ARecordThatCannotBeKeptIsToldOnceInABox) {
    const QString blocker = folders.root() + QStringLiteral("/blocked");
    TempFolders::writeFile(blocker, QByteArray()); // a file where the state folder should be
    stateFolder = blocker + QStringLiteral("/state");
    loadHiddenWithTwoItems();
    tickAt(8, 1);
    tickAt(8, 2);
    QCoreApplication::processEvents(); // the box comes from the event loop, after the page
    const QList<ScriptedMessageBoxes::Shown> shown = notKeptBoxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].icon, MessageBoxes::Icon::Exclamation);
    EXPECT_EQ(shown[0].title, ProgramIdentity::Title);
    EXPECT_TRUE(shown[0].text.contains(blocker)) << shown[0].text.toStdString();
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(G.Pending.PendingIndex, 0);
}

// Notices the tray would show, kept for the test.
class DamageNotices final : public Notifications {
public:
    void showMessage(const QString&, const QString& text) override { shown.append(text); }
    QStringList shown;
};

// The record of pages damaged while the program was stopped: the tray's
// notice names it once the window is up, and the row read before the damage
// still keeps its item from being paged again.
TEST_F(DesktopPagedItems, ADamagedRecordIsNamedInTheTraysNoticeAndItsRowsStay) {
    DamageNotices notices;
    notifications = &notices;
    stateFolder = folders.stateFolder();
    ASSERT_TRUE(QDir().mkpath(stateFolder));
    const QString path = QDir(stateFolder).filePath(PagedItems::FileName);
    TempFolders::writeFile(path, "{\"date\":\"2026-01-05\",\"time\":\"08:01\",\"message\":"
                                 "\"ONE\"}\n\x01 garbage\n");
    clock.setTime(8, 0);
    loadHiddenWithTwoItems();
    QCoreApplication::processEvents(); // the notice comes from the event loop
    ASSERT_EQ(notices.shown.size(), 1) << notices.shown.join(u'\n').toStdString();
    EXPECT_TRUE(notices.shown[0].startsWith(path + QStringLiteral(" is damaged")))
        << notices.shown[0].toStdString();
    EXPECT_EQ(G.Pending.PendingMessage, QStringLiteral("TWO"));
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".damaged")));
}

} // namespace
