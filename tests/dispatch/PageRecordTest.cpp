#include "tests/support/QtPrinters.h"
// The outcomes a modem on a real line rarely shows, recorded from a scripted
// serial control: error events that are no hang-up, a line that fails on
// writing, a reply that is not "OK", and waits run outside a page.
#include "dispatch/ModemDialogue.h"
#include "dispatch/PageRecordJson.h"
#include "dispatch/PageRecorder.h"
#include "platform/desktop/QtMousePointer.h"
#include "settings/SettingsState.h"
#include "tests/dispatch/ClockDriver.h"
#include "tests/dispatch/MixedMessageSettings.h"
#include "tests/dispatch/PageAttemptPrinter.h"
#include "tests/dispatch/ScriptedSerialControl.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LocalZone.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

namespace {

using Reply = ScriptedSerialControl::Reply;

class RecordedPages final : public PageRecorder {
public:
    void record(const PageAttempt& attempt) override { pages.append(attempt); }
    QList<PageAttempt> pages;
};

class PageRecordTest : public ::testing::Test {
protected:
    PageRecordTest() {
        fillMixedMessageSettings(settings);
        settings.NoMessages = QStringLiteral("1");
        dialogue.setRecorder(&recorded);
    }

    FakeClock clock{QDate(2026, 3, 2), 10 * 3600};
    ScriptedSerialControl serial{clock};
    ScriptedMessageBoxes boxes;
    QtMousePointer pointer;
    SettingsState settings;
    ClockDriver driver{clock, 0.05};
    ModemDialogue dialogue{settings, serial, clock, boxes, pointer};
    RecordedPages recorded;
};

TEST_F(PageRecordTest, EachFailureIsRecordedOnceInTheDialoguesWords) {
    struct Case {
        const char* name;
        QList<Reply> replies;
        QString failOn; // the serial operation that fails, if any
        PageAttempt::Outcome outcome;
        QString detail;
    };
    const QString dial = QStringLiteral("\"ATM2X4DT12345678,,,,##14243**,;\"");
    const Case cases[] = {
        {"error event on the dial command",
         {Reply::Ok, Reply::ErrorEvent},
         QString(),
         PageAttempt::Outcome::ModemError,
         QStringLiteral("Modem Error - 1100 (after ") + dial + u')'},
        {"lower-case ok",
         {Reply::LowerOk},
         QString(),
         PageAttempt::Outcome::NoAnswer,
         QStringLiteral("no \"OK\" to \"AT\" within 30 seconds; the modem said \"ok\"")},
        {"write fails on the open port",
         {},
         QStringLiteral("Output"),
         PageAttempt::Outcome::ModemError,
         QStringLiteral("/dev/ttyS0: Input/output error")},
        {"port refuses to open",
         {},
         QStringLiteral("PortOpen"),
         PageAttempt::Outcome::PortUnavailable,
         QStringLiteral("/dev/ttyS0: Input/output error")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorded.pages.clear();
        serial.script(c.replies);
        if (!c.failOn.isEmpty())
            serial.failOn(c.failOn, QStringLiteral("/dev/ttyS0: Input/output error"));

        const PageAttempt attempt = dialogue.SendPage(QStringLiteral("HI"));

        ASSERT_EQ(recorded.pages.size(), 1);
        EXPECT_EQ(recorded.pages[0].outcome, c.outcome);
        EXPECT_EQ(recorded.pages[0].detail, c.detail);
        // The caller gets the record the page log got.
        EXPECT_TRUE(attempt.failed());
        EXPECT_EQ(attempt, recorded.pages[0]);
        EXPECT_FALSE(dialogue.isSending());
    }
}

// A clock that reads a given moment, as the system clock does.
class MomentClock final : public Clock {
public:
    QDateTime moment;
    QDate today() const override { return moment.date(); }
    int timeOfDaySeconds() const override { return moment.time().msecsSinceStartOfDay() / 1000; }
    double secondsWithFractions() const override {
        return moment.time().msecsSinceStartOfDay() / 1000.0;
    }
    QDateTime now() const override { return moment; }
};

// On the day winter time begins, 02:00 to 03:00 comes twice: a page in each
// of those hours keeps the moment it began, with its own offset from UTC.
TEST(PageRecordMoments, PagesInTheRepeatedHourKeepTheirOwnOffsetFromUtc) {
    const LocalZone berlin("Europe/Berlin");
    MomentClock moments;
    FakeClock waits;
    ScriptedSerialControl serial{waits};
    ScriptedMessageBoxes boxes;
    QtMousePointer pointer;
    SettingsState settings;
    fillMixedMessageSettings(settings);
    settings.NoMessages = QStringLiteral("1");
    RecordedPages recorded;
    ModemDialogue atMoments{settings, serial, moments, boxes, pointer};
    atMoments.setRecorder(&recorded);
    serial.failOn(QStringLiteral("PortOpen"), QStringLiteral("/dev/ttyS0: Input/output error"));

    QByteArrayList lines;
    for (const qint64 utc : {1792889100LL, 1792892700LL}) { // 00:45 and 01:45 UTC, 25 Oct 2026
        moments.moment = QDateTime::fromSecsSinceEpoch(utc).toLocalTime();
        atMoments.SendPage(QStringLiteral("HI"));
        lines.append(PageRecordJson::toLine(recorded.pages.constLast()));
    }
    ASSERT_EQ(recorded.pages.size(), 2);
    EXPECT_EQ(recorded.pages[0].began.toSecsSinceEpoch(), 1792889100);
    EXPECT_EQ(recorded.pages[1].began.toSecsSinceEpoch(), 1792892700);
    EXPECT_TRUE(lines[0].startsWith(R"({"began":"2026-10-25T02:45:00+02:00")"))
        << lines[0].constData();
    EXPECT_TRUE(lines[1].startsWith(R"({"began":"2026-10-25T02:45:00+01:00")"))
        << lines[1].constData();
}

// The waits and the event handler may run outside a page (tests and the
// serial control's stray events): they leave no record.
TEST_F(PageRecordTest, NothingIsRecordedOutsideAPage) {
    serial.setPortOpen(true);
    dialogue.WaitForModemOK(); // nothing comes: the time-out
    EXPECT_TRUE(boxes.showedOne(ModemTimeoutText));
    serial.raiseEvent(SerialControl::comEventFrame);

    EXPECT_FALSE(dialogue.isSending());
    EXPECT_TRUE(recorded.pages.isEmpty());

    // The next page is recorded whole, with none of the stray failures.
    serial.setPortOpen(false);
    const PageAttempt attempt = dialogue.SendPage(QStringLiteral("HI"));
    EXPECT_EQ(attempt.outcome, PageAttempt::Outcome::Sent);
    ASSERT_EQ(recorded.pages.size(), 1);
    EXPECT_EQ(recorded.pages[0].outcome, PageAttempt::Outcome::Sent);
    EXPECT_EQ(recorded.pages[0].detail, QString());
}

} // namespace
