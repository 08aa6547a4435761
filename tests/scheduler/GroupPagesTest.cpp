#include "tests/support/QtPrinters.h"

#include "schedule/DayFileNames.h"
#include "schedule/DayList.h"
#include "schedule/RecordFormat.h"
#include "schedule/RowList.h"
#include "scheduler/DueItems.h"
#include "scheduler/PagedItems.h"
#include "scheduler/PendingCursor.h"
#include "scheduler/ScheduleHorizon.h"
#include "scheduler/ScheduleTimer.h"
#include "scheduler/TodaySchedule.h"
#include "settings/Recipients.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeTimer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QDate Tuesday(2026, 3, 17);

// One page as the channel saw it: to whom, through which group, at which tick.
struct GroupPage {
    QString message;
    QString recipient; // empty: the default recipient
    QString group;
    int tick = 0;
    int attempt = 1;
    bool unknown = false;
    bool operator==(const GroupPage&) const = default;
};

std::ostream& operator<<(std::ostream& out, const GroupPage& page) {
    return out << page.message.toStdString() << " to \"" << page.recipient.toStdString()
               << "\" via \"" << page.group.toStdString() << "\" tick " << page.tick << " try "
               << page.attempt << (page.unknown ? " (unknown)" : "");
}

// Thrown out of a page: the program ends there, only its folders stay.
struct Killed {};

// Three recipients, a group of them, a group holding that group, and one
// recipient beside them.
const char* const BookJson = R"({
  "recipients": [
    {"name": "ANN", "channel": "wctp", "address": "ann"},
    {"name": "BEN", "channel": "sms", "address": "+15551230002"},
    {"name": "CAT", "channel": "tap", "address": "5551234/1003"},
    {"name": "DAN", "channel": "snpp", "address": "1004"}
  ],
  "groups": [
    {"name": "TEAM", "members": ["ANN", "BEN", "CAT"]},
    {"name": "ALL", "members": ["DAN", "TEAM"]}
  ]
})";

// The schedule over real day and state folders, started and ended as the
// program is, its pages going to a channel that records them and ends each
// as the test says.
class GroupPagesTest : public ::testing::Test {
protected:
    GroupPagesTest() : clock(Tuesday, 7 * 3600) {
        QString problem;
        book = *RecipientBook::fromJson(BookJson, &problem);
        start();
    }

    void start() {
        paged = std::make_unique<PagedItems>(stateFolder.path());
        paged->load(clock.today());
        horizon = std::make_unique<ScheduleHorizon>(stateFolder.path());
        horizon->load();
        schedule = std::make_unique<ScheduleTimer>(
            cursor, dayList, clock, Timer1,
            ScheduleTimer::Window{
                [this] { return calendar; },
                [this](const QDate& date) {
                    calendar = date;
                    DayList::LoadItemsForDate(dayList, dayFolder.path(), date);
                },
                [this](const QString& message, const PageRequest& request) {
                    return send(message, request);
                },
                [this](const QDateTime& after, const QDateTime& until) {
                    return DueItems::between(dayFolder.path(), after, until);
                },
                [this](const QList<ScheduleTimer::Missed>& found) { missed.append(found); },
                [this](const QString& recipients) {
                    ++bookReadings;
                    return book.targetsOf(Recipients::namesOf(recipients));
                }},
            paged.get(), horizon.get());
        schedule->setLateLimit(lateLimit);
        schedule->setRetries(retries, 10);
        schedule->startForToday();
    }

    // The program ends: only its folders stay.
    void end() {
        schedule.reset();
        paged.reset();
        horizon.reset();
        cursor = PendingCursor{};
        calendar = QDate();
    }

    PageAttempt::Outcome send(const QString& message, const PageRequest& request) {
        pages.append({message, request.target.name, request.target.group, ticks, request.attempt,
                      request.target.unknown});
        began.append(clock.timeOfDaySeconds());
        clock.advance(pageSeconds);
        if (request.target.unknown)
            return PageAttempt::Outcome::BadSetting; // as the delivery refuses it
        if (killAt == pages.size())
            throw Killed{};
        if (stopAt == pages.size())
            schedule->stop();
        const auto outcome = outcomes.find(request.target.name);
        if (outcome == outcomes.end() || outcome->isEmpty())
            return PageAttempt::Outcome::Sent;
        return outcome->takeFirst();
    }

    void writeDayFile(ScheduleKind kind, const QList<QStringList>& records) {
        QByteArray bytes;
        for (const QStringList& record : records)
            bytes += RecordFormat::encodeItem(record.at(0), record.at(1), record.value(2));
        QFile file(QDir(dayFolder.path()).filePath(DayFileNames::forDate(Tuesday, kind)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // A tick each second of the clock until `time` of the clock's day.
    void runUntil(QTime time) {
        while (clock.timeOfDaySeconds() < time.msecsSinceStartOfDay() / 1000) {
            clock.advance(1);
            ++ticks;
            // A page that kills the program ends the run as the program ends.
            try {
                Timer1.tick();
            } catch (const Killed&) {
                end();
                return;
            }
        }
    }

    QByteArray pagedFile() const {
        QFile file(QDir(stateFolder.path()).filePath(PagedItems::FileName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    RecipientBook book;
    int bookReadings = 0;
    QHash<QString, QList<PageAttempt::Outcome>> outcomes; // by recipient; sent when none
    qsizetype killAt = 0; // the page (1 = the first) during which the program ends
    qsizetype stopAt = 0; // the page during which the schedule is stopped (the window shown)
    int lateLimit = 0;
    int retries = 0;
    int pageSeconds = 0; // how long each page takes
    QList<int> began;    // the time of day each page began
    int ticks = 0;
    QList<GroupPage> pages;
    QList<ScheduleTimer::Missed> missed;
    QTemporaryDir dayFolder;
    QTemporaryDir stateFolder;
    FakeClock clock;
    RowList dayList;
    PendingCursor cursor;
    FakeTimer Timer1;
    QDate calendar;
    std::unique_ptr<PagedItems> paged;
    std::unique_ptr<ScheduleHorizon> horizon;
    std::unique_ptr<ScheduleTimer> schedule;
};

GroupPage to(const char* recipient, const char* group, int tick, const char* message = "CHECK") {
    return {message, recipient, group, tick};
}

// The members of a group, a group within a group and a recipient named
// beside it are each paged, in order, one after the other in one tick; a
// member reached twice is paged once; each page is kept under its name.
TEST_F(GroupPagesTest, AnItemPagesEachTargetInOrderWithinOneTick) {
    end();
    writeDayFile(ScheduleKind::Once, {{"08:00", "CHECK", "BEN;ALL"}});
    start();
    runUntil(QTime(8, 1));
    const int tick = 3600; // 08:00:00
    EXPECT_EQ(pages, (QList<GroupPage>{to("BEN", "", tick), to("DAN", "ALL", tick),
                                       to("ANN", "TEAM", tick), to("CAT", "TEAM", tick)}));
    EXPECT_EQ(pagedFile(), "{\"date\":\"2026-03-17\",\"message\":\"CHECK\",\"recipient\":\"BEN\","
                           "\"time\":\"08:00\"}\n"
                           "{\"date\":\"2026-03-17\",\"group\":\"ALL\",\"message\":\"CHECK\","
                           "\"recipient\":\"DAN\",\"time\":\"08:00\"}\n"
                           "{\"date\":\"2026-03-17\",\"group\":\"TEAM\",\"message\":\"CHECK\","
                           "\"recipient\":\"ANN\",\"time\":\"08:00\"}\n"
                           "{\"date\":\"2026-03-17\",\"group\":\"TEAM\",\"message\":\"CHECK\","
                           "\"recipient\":\"CAT\",\"time\":\"08:00\"}\n");
}

// An item naming nobody pages the default recipient and keeps its row as
// the program always has, without the book being read at all.
TEST_F(GroupPagesTest, AnItemNamingNobodyPagesTheDefaultRecipientAsBefore) {
    end();
    writeDayFile(ScheduleKind::Once, {{"08:00", "HI"}});
    start();
    runUntil(QTime(8, 1));
    EXPECT_EQ(pages, (QList<GroupPage>{to("", "", 3600, "HI")}));
    EXPECT_EQ(pagedFile(), "{\"date\":\"2026-03-17\",\"message\":\"HI\",\"time\":\"08:00\"}\n");
    EXPECT_EQ(bookReadings, 0);
}

// A member that fails does not stop the others; a name that no longer
// exists is paged to nobody (the delivery refuses it with its record) and
// the rest go on.
TEST_F(GroupPagesTest, AFailingMemberOrAnUnknownNameDoesNotStopTheRest) {
    end();
    writeDayFile(ScheduleKind::Once, {{"08:00", "CHECK", "GHOST;TEAM"}});
    outcomes["ANN"] = {PageAttempt::Outcome::Rejected};
    start();
    runUntil(QTime(8, 1));
    GroupPage ghost = to("GHOST", "", 3600);
    ghost.unknown = true;
    EXPECT_EQ(pages, (QList<GroupPage>{ghost, to("ANN", "TEAM", 3600), to("BEN", "TEAM", 3600),
                                       to("CAT", "TEAM", 3600)}));
    // Each was dealt with: nothing of the item is paged again.
    end();
    start();
    runUntil(QTime(9, 0));
    EXPECT_EQ(pages.size(), 4);
    EXPECT_TRUE(missed.isEmpty());
}

// A failure that may pass is tried again for its recipient alone, with
// the group it came through.
TEST_F(GroupPagesTest, ARetryPagesOnlyTheMemberThatFailed) {
    end();
    writeDayFile(ScheduleKind::Once, {{"08:00", "CHECK", "TEAM"}});
    retries = 1;
    outcomes["BEN"] = {PageAttempt::Outcome::NoAnswer};
    start();
    runUntil(QTime(8, 30));
    GroupPage again = to("BEN", "TEAM", 3600 + 10 * 60);
    again.attempt = 2;
    EXPECT_EQ(pages, (QList<GroupPage>{to("ANN", "TEAM", 3600), to("BEN", "TEAM", 3600),
                                       to("CAT", "TEAM", 3600), again}));
}

// A page refused because another one was being sent leaves its target and
// the rest pending; the next tick pages them, not those already paged.
TEST_F(GroupPagesTest, ARefusedMemberAndTheRestArePagedAtTheNextTick) {
    end();
    writeDayFile(ScheduleKind::Once, {{"08:00", "CHECK", "TEAM"}});
    outcomes["BEN"] = {PageAttempt::Outcome::Busy};
    start();
    runUntil(QTime(8, 1));
    EXPECT_EQ(pages, (QList<GroupPage>{to("ANN", "TEAM", 3600), to("BEN", "TEAM", 3600),
                                       to("BEN", "TEAM", 3601), to("CAT", "TEAM", 3601)}));
}

// Two equal items (the same time, message and names in two day files) are
// two items: each pages every target.
TEST_F(GroupPagesTest, EqualItemsInTwoDayFilesPageEachTarget) {
    end();
    writeDayFile(ScheduleKind::Once, {{"08:00", "CHECK", "ANN;BEN"}});
    writeDayFile(ScheduleKind::Weekly, {{"08:00", "CHECK", "ANN;BEN"}});
    start();
    runUntil(QTime(8, 1));
    EXPECT_EQ(pages, (QList<GroupPage>{to("ANN", "", 3600), to("BEN", "", 3600),
                                       to("ANN", "", 3600), to("BEN", "", 3600)}));
}

// An item whose time passed while no schedule ran is missed once per
// target, each kept and told with its name.
TEST_F(GroupPagesTest, AnItemMissedIsMissedForEachTarget) {
    end();
    writeDayFile(ScheduleKind::Once, {{"08:00", "CHECK", "TEAM"}});
    start(); // looks up to 07:00
    end();
    clock.setTime(9, 0);
    start();
    ASSERT_EQ(missed.size(), 3);
    for (qsizetype at = 0; at < 3; ++at) {
        EXPECT_EQ(missed.at(at).item.message, "CHECK");
        EXPECT_EQ(missed.at(at).target.name, QStringList({"ANN", "BEN", "CAT"}).at(at));
        EXPECT_EQ(missed.at(at).target.group, "TEAM");
    }
    EXPECT_EQ(paged->pagedOn(Tuesday).size(), 3);
    runUntil(QTime(9, 30));
    EXPECT_TRUE(pages.isEmpty());
}

// The program ends during a group's pages: at the next start the members
// not reached are paged, those paged before never again (also when the
// group was changed meanwhile: pages are matched by name); the member whose
// page was cut short is dealt with as any page cut short (paged again only
// within a late limit).
TEST_F(GroupPagesTest, AfterARestartOnlyTheMembersNotPagedArePaged) {
    struct Case {
        const char* what;
        int lateLimitMinutes;
        bool killedBetweenPages; // the second page had not begun
        QStringList pagedAfterRestart;
        QStringList membersAtRestart = {"ANN", "BEN", "CAT"};
    };
    const Case cases[] = {
        {"killed during the second page", 0, false, {"CAT"}},
        {"killed during the second page, within a late limit", 30, false, {"BEN", "CAT"}},
        {"killed after the first page", 0, true, {"BEN", "CAT"}},
        {"killed after the first page, the group reordered meanwhile",
         0,
         true,
         {"CAT", "BEN"},
         {"CAT", "ANN", "BEN"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        end();
        QDir(stateFolder.path()).removeRecursively();
        pages.clear();
        missed.clear();
        ticks = 0;
        clock.set(Tuesday, 7 * 3600);
        lateLimit = c.lateLimitMinutes * 60;
        ASSERT_EQ(book.setGroup({"TEAM", {"ANN", "BEN", "CAT"}}), "");
        writeDayFile(ScheduleKind::Once, {{"08:00", "CHECK", "TEAM"}});
        killAt = 2;
        start();
        runUntil(QTime(8, 1));
        ASSERT_FALSE(schedule) << "the program did not end";
        killAt = 0;
        if (c.killedBetweenPages) {
            // Its mark gone: the first page ended, the second never began.
            QFile file(QDir(stateFolder.path()).filePath(PagedItems::FileName));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            QList<QByteArray> lines = file.readAll().split('\n');
            file.close();
            ASSERT_EQ(lines.size(), 3); // two rows and the end
            ASSERT_TRUE(lines.at(1).contains("\"sending\":true"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(lines.at(0) + '\n');
            file.close();
        }
        ASSERT_EQ(book.setGroup({"TEAM", c.membersAtRestart}), "");
        pages.clear();
        clock.setTime(8, 5);
        start();
        runUntil(QTime(8, 10));
        QStringList names;
        for (const GroupPage& page : pages) {
            names.append(page.recipient);
            EXPECT_EQ(page.group, "TEAM");
        }
        EXPECT_EQ(names, c.pagedAfterRestart);
        EXPECT_TRUE(missed.isEmpty());
        // Every member now counts as paged: a further restart pages nothing.
        end();
        pages.clear();
        start();
        runUntil(QTime(8, 20));
        EXPECT_TRUE(pages.isEmpty());
    }
}

// The schedule stopped during a member's page (the window shown): it
// stays off and pages no further member until it starts again; then the
// members not paged are paged, the first not again.
TEST_F(GroupPagesTest, StoppedDuringAGroupThePagesLeftWaitForTheNextStart) {
    end();
    writeDayFile(ScheduleKind::Once, {{"08:00", "CHECK", "TEAM"}});
    stopAt = 1;
    start();
    runUntil(QTime(8, 2));
    EXPECT_EQ(pages, (QList<GroupPage>{to("ANN", "TEAM", 3600)}));
    EXPECT_FALSE(Timer1.Enabled());
    schedule->startForToday();
    runUntil(QTime(8, 3));
    EXPECT_EQ(pages, (QList<GroupPage>{to("ANN", "TEAM", 3600), to("BEN", "TEAM", 3721),
                                       to("CAT", "TEAM", 3721)}));
    EXPECT_TRUE(missed.isEmpty());
}

// Pending rows passed over beyond the late limit are missed per target,
// and those of the item already paged are not missed.
TEST_F(GroupPagesTest, APendingRowPastTheLateLimitIsMissedForEachTargetLeft) {
    end();
    writeDayFile(ScheduleKind::Once, {{"08:00", "CHECK", "TEAM"}});
    lateLimit = 60;
    start();
    // The computer slept over the item's time: the tick comes late.
    clock.setTime(8, 5);
    Timer1.tick();
    EXPECT_TRUE(pages.isEmpty());
    ASSERT_EQ(missed.size(), 3);
    EXPECT_EQ(missed.at(2).target, book.targetsOf({"TEAM"}).at(2));
    EXPECT_TRUE(missed.at(0).pastLimit);
}

} // namespace

namespace {

// The one notice of items found missed counts items, not their pages: the
// targets of one item are one item; an equal item of another day file is
// another.
TEST(GroupMissedNotice, CountsItemsNotTheirPages) {
    const QDateTime due(Tuesday, QTime(8, 0));
    const DueItem check{due, QStringLiteral("08:00"), QStringLiteral("CHECK"),
                        QStringLiteral("TEAM")};
    const DueItem other{due.addSecs(60), QStringLiteral("08:01"), QStringLiteral("OTHER")};
    const auto to = [](const char* name) {
        return PageTarget{std::nullopt, QString::fromLatin1(name), QStringLiteral("TEAM"), false};
    };
    const QString one =
        QStringLiteral("Not paged: 08:00 \"CHECK\" of 2026-03-17 (no schedule ran at its time).");
    EXPECT_EQ(
        TodaySchedule::missedNotice({{check, 60, false, to("ANN")}, {check, 60, false, to("BEN")}}),
        one);
    EXPECT_EQ(TodaySchedule::missedNotice({{check, 60, false, to("ANN")},
                                           {check, 60, false, to("BEN")},
                                           {check, 60, false, to("ANN")},
                                           {other, 0, false, {}}}),
              QStringLiteral("3 items not paged, the first 08:00 \"CHECK\" of 2026-03-17 (no "
                             "schedule ran at its time); the page log lists them."));
}

} // namespace

// A minute full of items drains at the channel's speed, not a tick a page:
// with a page taking a second and a late limit of two minutes, a hundred
// items due at once all go, in the list's order, none missed, and the item
// due two minutes later is paged at its minute, after them.
TEST_F(GroupPagesTest, ABacklogDrainsAtTheChannelsSpeedAndALaterItemKeepsItsTime) {
    end();
    QList<QStringList> records;
    for (int n = 1; n <= 100; ++n)
        records.append({QStringLiteral("08:00"), QStringLiteral("ITEM %1").arg(n)});
    records.append({QStringLiteral("08:02"), QStringLiteral("NEXT")});
    writeDayFile(ScheduleKind::Once, records);
    lateLimit = 120;
    pageSeconds = 1;
    start();
    runUntil(QTime(8, 5));

    EXPECT_TRUE(missed.isEmpty());
    ASSERT_EQ(pages.size(), 101);
    for (int n = 1; n <= 100; ++n)
        EXPECT_EQ(pages.at(n - 1).message, QStringLiteral("ITEM %1").arg(n));
    EXPECT_EQ(pages.at(99).tick, 3600);     // all within the tick of 08:00,
    EXPECT_EQ(began.at(99), 8 * 3600 + 99); // each right after the one before
    EXPECT_EQ(pages.last().message, QStringLiteral("NEXT"));
    EXPECT_EQ(began.last(), 8 * 3600 + 120); // 08:02, its own minute
}
