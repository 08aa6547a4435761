#include "tests/support/QtPrinters.h"
// Where the desktop's unasked notices go: a failed page only while nobody
// sees the window and a tray can show its balloon; missed items as one
// balloon, or a line without a tray; a record that cannot be kept as a box
// once the event loop turns, or a line under unattended execution.
#include "ProgramIdentity.h"
#include "dispatch/PageAttempt.h"
#include "settings/SettingsState.h"
#include "shell/DesktopNotices.h"
#include "shell/Notifications.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <QCoreApplication>
#include <QObject>
#include <gtest/gtest.h>

namespace {

using Icon = MessageBoxes::Icon;
using Outcome = PageAttempt::Outcome;

class RecordedBalloons final : public Notifications {
public:
    void showMessage(const QString& title, const QString& text) override {
        EXPECT_EQ(title, ProgramIdentity::Title);
        texts.append(text);
    }
    QStringList texts;
};

// The notices over a window the test hides or shows, on a desktop with or
// without a tray.
struct NoticesWorld {
    bool trayThere = true;
    bool hidden = true;
    RecordedBalloons balloons;
    ScriptedMessageBoxes boxes;
    SettingsState settings;
    QObject window;
    DesktopNotices notices{
        balloons, boxes, settings,
        DesktopNotices::Window{&window, [this] { return trayThere; }, [this] { return hidden; }}};
};

PageAttempt attempt(Outcome outcome) {
    PageAttempt page;
    page.outcome = outcome;
    page.message = QStringLiteral("HI");
    page.timeText = QStringLiteral("08:01");
    page.detail = QStringLiteral("no \"OK\" to \"AT\" within 30 seconds");
    return page;
}

} // namespace

TEST(DesktopNotices, AFailedPageIsAnnouncedWhileNobodySeesTheWindowAndATrayCanShowIt) {
    const struct {
        Outcome outcome;
        bool trayThere;
        bool hidden;
        bool announced;
    } cases[] = {
        {Outcome::NoAnswer, true, true, true},
        {Outcome::Rejected, true, true, true},
        {Outcome::Sent, true, true, false},
        {Outcome::Busy, true, true, false},      // refused at once: nothing was tried
        {Outcome::Missed, true, true, false},    // told together with the others missed
        {Outcome::NoAnswer, true, false, false}, // the window is seen
        {Outcome::NoAnswer, false, true, false}, // no tray: the log has the record
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.outcome) << " tray " << c.trayThere << " hidden " << c.hidden);
        NoticesWorld world;
        world.trayThere = c.trayThere;
        world.hidden = c.hidden;
        world.notices.pageRecorded(attempt(c.outcome));
        EXPECT_EQ(world.balloons.texts.size(), c.announced ? 1 : 0);
        EXPECT_EQ(world.boxes.shown().size(), 0);
    }

    NoticesWorld world;
    world.notices.pageRecorded(attempt(Outcome::NoAnswer));
    EXPECT_EQ(world.balloons.texts,
              QStringList{"Page not sent: HI\nNo answer: no \"OK\" to \"AT\" within 30 seconds"});
}

TEST(DesktopNotices, MissedItemsAreOneBalloonOrALineWithoutATray) {
    const QString notice = QStringLiteral("2 items were not paged at their time");
    NoticesWorld world;
    world.hidden = false; // told whether the window is seen or not
    world.notices.announceMissed(notice);
    EXPECT_EQ(world.balloons.texts, QStringList{notice});

    world.balloons.texts.clear();
    world.trayThere = false;
    testing::internal::CaptureStderr();
    world.notices.announceMissed(notice);
    const std::string line = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(world.balloons.texts.isEmpty());
    EXPECT_EQ(
        line,
        (ProgramIdentity::ExecutableName + QStringLiteral(": ") + notice + u'\n').toStdString());
}

TEST(DesktopNotices, ARecordNotKeptIsABoxOnceTheEventLoopTurnsOrALineWhenUnattended) {
    const QString text =
        QStringLiteral("The record of paged items could not be kept.\r\nDisk full");
    NoticesWorld world;
    world.settings.NoMessages = QStringLiteral("0");
    world.notices.recordNotKept(text);
    EXPECT_EQ(world.boxes.shown().size(), 0) << "the page's tick goes on first";
    QCoreApplication::processEvents();
    EXPECT_TRUE(world.boxes.showedOne(text, Icon::Exclamation));
    EXPECT_TRUE(world.balloons.texts.isEmpty());

    NoticesWorld unattended;
    unattended.settings.NoMessages = QStringLiteral("1");
    testing::internal::CaptureStderr();
    unattended.notices.recordNotKept(text);
    QCoreApplication::processEvents();
    const std::string line = testing::internal::GetCapturedStderr();
    EXPECT_EQ(unattended.boxes.shown().size(), 0);
    EXPECT_EQ(line, (ProgramIdentity::ExecutableName +
                     QStringLiteral(": The record of paged items could not be kept. Disk full\n"))
                        .toStdString());
}
