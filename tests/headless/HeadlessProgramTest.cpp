// The program started with --headless, as a program without a display, on
// the temporary XDG folders of the test (a private runtime folder for the
// one-copy check), paging through the modem simulator behind COM1.

#include "platform/serial/UucpLock.h"
#include "schedule/DayFileSet.h"
#include "tests/cli/ProgramRun.h"
#include "tests/support/LocalSnppServer.h"
#include "tests/support/LocalWctpServer.h"
#include "tests/support/MockLoginManager.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolders.h"
#include "tests/support/TestCertificates.h"
#include "tools/ModemSimulator.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <thread>

namespace {

const QString Program = QStringLiteral(TQ_PROGRAM);

// A copy of the program running beside the test, its standard error read
// line by line as it comes.
class RunningProgram {
public:
    RunningProgram(const QStringList& arguments, const QProcessEnvironment& environment) {
        m_process.setProcessEnvironment(environment);
        m_process.setReadChannel(QProcess::StandardError);
        m_process.start(Program, arguments);
        m_started = m_process.waitForStarted(5000);
    }
    ~RunningProgram() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool started() const { return m_started; }
    qint64 pid() const { return m_process.processId(); }
    bool endsWithin(int timeoutMs) { return m_process.waitForFinished(timeoutMs); }

    // Waits for a line of standard error that contains `text`; the lines
    // read so far stay in errLines().
    bool waitForErrorLine(const QString& text, int timeoutMs) {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            readLines();
            for (qsizetype i = m_searched; i < m_lines.size(); ++i) {
                if (m_lines.at(i).contains(text)) {
                    m_searched = i + 1;
                    return true;
                }
            }
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        }
    }
    const QStringList& errLines() {
        readLines();
        return m_lines;
    }
    std::string errText() { return errLines().join(u'\n').toStdString(); }

    void signal(int signalNumber) { ::kill(pid_t(pid()), signalNumber); }
    // Whether it ended by itself within the time, with status 0.
    bool endsWithStatusZero(int timeoutMs) {
        if (!m_process.waitForFinished(timeoutMs))
            return false;
        readLines();
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    int exitCode() const { return m_process.exitCode(); }

private:
    void readLines() {
        m_partial += m_process.readAllStandardError();
        qsizetype end;
        while ((end = m_partial.indexOf('\n')) >= 0) {
            m_lines.append(QString::fromLocal8Bit(m_partial.left(end)));
            m_partial.remove(0, end + 1);
        }
    }

    QProcess m_process;
    bool m_started = false;
    QByteArray m_partial;
    QStringList m_lines;
    qsizetype m_searched = 0; // lines before this one were looked at
};

class HeadlessProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
    }

    // No display of any kind; the one-copy socket in the test's runtime folder.
    QProcessEnvironment headlessEnvironment() const {
        QProcessEnvironment environment = environmentWithoutDisplay();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        return environment;
    }
    // The desktop program on the offscreen platform: with complete settings
    // it lives minimised, there being no tray.
    QProcessEnvironment desktopEnvironment() const {
        QProcessEnvironment environment = headlessEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return environment;
    }
    QString socketPath() const {
        return runtime.path() + QStringLiteral("/") + ProgramIdentity::FolderName;
    }

    std::unique_ptr<RunningProgram> startHeadless() {
        auto program =
            std::make_unique<RunningProgram>(QStringList{"--headless"}, headlessEnvironment());
        EXPECT_TRUE(program->started());
        EXPECT_TRUE(program->waitForErrorLine(QStringLiteral("scheduling the items of "), 10000))
            << program->errText();
        return program;
    }

    // The command line adds or removes a one-time item.
    static void editItem(const char* mode, const QDateTime& due, const char* message) {
        const ProgramRun edit = runProgram(
            {QString::fromLatin1(mode), QStringLiteral("--date"), due.date().toString(Qt::ISODate),
             QStringLiteral("--time"), due.time().toString(QStringLiteral("HH:mm")),
             QString::fromLatin1(message)});
        ASSERT_EQ(edit.exitCode, 0) << mode << " " << edit.err.toStdString();
    }
    static void addItem(const QDateTime& due, const char* message) {
        editItem("--add", due, message);
    }
    static void removeItem(const QDateTime& due, const char* message) {
        editItem("--remove", due, message);
    }
    // The first byte of a page reached the modem at the first tick of the
    // item's minute.
    static void expectPageBeginsAt(const ModemSimulator& modem, const QDateTime& due) {
        ASSERT_TRUE(modem.waitForBytes(1, int(QDateTime::currentDateTime().msecsTo(due)) + 10000));
        const qint64 late = due.msecsTo(QDateTime::currentDateTime());
        EXPECT_GE(late, 0);
        EXPECT_LT(late, 2000);
    }

    TempFolders folders;
    QTemporaryDir runtime;
};

} // namespace

TEST_F(HeadlessProgramTest, IncompleteSettingsEndItAtOnceNamingWhatIsMissing) {
    struct Case {
        const char* comPort;
        const char* sequence;
        const char* missing;
        const char* commands; // the command-line way beside the dialog
    };
    const Case cases[] = {
        {"", "", "COMPort (Modem COM Port) and PageSequence (Paging Sequence) are blank",
         "--set com-port VALUE and --set paging-sequence VALUE"},
        {"", "ATDT1#<M>", "COMPort (Modem COM Port) is blank", "--set com-port VALUE"},
        {"1", "", "PageSequence (Paging Sequence) is blank", "--set paging-sequence VALUE"},
    };
    for (const Case& c : cases) {
        storeUserValues({{QStringLiteral("COMPort"), QString::fromLatin1(c.comPort)},
                         {QStringLiteral("PageSequence"), QString::fromLatin1(c.sequence)}});
        RunningProgram program({QStringLiteral("--headless")}, headlessEnvironment());
        ASSERT_TRUE(program.started());
        ASSERT_TRUE(program.endsWithStatusZero(10000) || program.exitCode() == 78);
        // The status a service manager is told not to restart on.
        EXPECT_EQ(program.exitCode(), 78) << c.missing;
        EXPECT_EQ(program.errLines(),
                  QStringList{QStringLiteral("tamsel-quorvane: --headless: The Program Setting "
                                             "is not complete: ") +
                              QString::fromLatin1(c.missing) +
                              QStringLiteral(" (set in the Setting dialog, or with ") +
                              QString::fromLatin1(c.commands) + u')'});
        EXPECT_FALSE(QFileInfo::exists(socketPath())) << "no copy runs";
    }
}

// A paging terminal or a text message needs its own settings, not a paging sequence.
TEST_F(HeadlessProgramTest, AChannelLackingItsOwnSettingsEndsItAtOnceNamingThem) {
    storeUserValues({{QStringLiteral("COMPort"), QStringLiteral("1")},
                     {QStringLiteral("Channel"), QStringLiteral("tap")},
                     {QStringLiteral("TapNumber"), QStringLiteral("5551234")}});
    RunningProgram program({QStringLiteral("--headless")}, headlessEnvironment());
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.endsWithStatusZero(10000) || program.exitCode() == 78);
    EXPECT_EQ(program.exitCode(), 78);
    EXPECT_EQ(program.errLines(),
              QStringList{QStringLiteral("tamsel-quorvane: --headless: The Program Setting is not "
                                         "complete: tap.pager-id (Pager ID) is blank (set in the "
                                         "Setting and Delivery dialogs, or with --set "
                                         "tap.pager-id VALUE)")});
}

// Every signal that asks a program to end ends it cleanly, SIGHUP (a closed
// terminal), SIGQUIT and SIGUSR1 as SIGTERM and SIGINT do.
TEST_F(HeadlessProgramTest, EachSignalThatAsksItToEndEndsItCleanly) {
    storeMixedMessageSettings(folders);
    const struct {
        int number;
        const char* name;
    } endings[] = {{SIGTERM, "SIGTERM"},
                   {SIGINT, "SIGINT"},
                   {SIGHUP, "SIGHUP"},
                   {SIGQUIT, "SIGQUIT"},
                   {SIGUSR1, "SIGUSR1"}};
    for (const auto& [signalNumber, name] : endings) {
        SCOPED_TRACE(name);
        const auto program = startHeadless();
        // After a line on the login manager, where the machine has none.
        const QStringList starts =
            program->errLines().filter(QStringLiteral("scheduling the items"));
        ASSERT_EQ(starts.size(), 1) << program->errText();
        EXPECT_TRUE(
            starts.constFirst().endsWith(QStringLiteral(": 0 items; nothing more to page today")))
            << program->errText();
        EXPECT_TRUE(QFileInfo::exists(socketPath()));
        program->signal(signalNumber);
        ASSERT_TRUE(program->endsWithStatusZero(5000)) << program->errText();
        EXPECT_EQ(program->errLines().constLast(),
                  QStringLiteral("tamsel-quorvane: ended by ") + QString::fromLatin1(name));
        EXPECT_FALSE(QFileInfo::exists(socketPath())) << "the one-copy socket is gone";
    }
}

// Two copies never page the same schedule: a headless start is refused
// while the desktop program runs, and the desktop program while a headless
// copy runs (that copy has no window to show for it).
TEST_F(HeadlessProgramTest, RefusedWhileTheDesktopProgramRunsAndTheReverse) {
    storeMixedMessageSettings(folders);
    {
        RunningProgram desktop({}, desktopEnvironment());
        ASSERT_TRUE(desktop.started());
        ASSERT_TRUE(QTest::qWaitFor([this] { return QFileInfo::exists(socketPath()); }, 10000));
        RunningProgram headless({QStringLiteral("--headless")}, headlessEnvironment());
        ASSERT_TRUE(headless.started());
        EXPECT_FALSE(headless.endsWithStatusZero(10000));
        EXPECT_EQ(headless.exitCode(), 1);
        EXPECT_EQ(headless.errLines(),
                  QStringList{QStringLiteral("tamsel-quorvane: --headless: another copy of the "
                                             "program schedules already (process %1, the "
                                             "desktop program)")
                                  .arg(desktop.pid())});
        EXPECT_TRUE(QFileInfo::exists(socketPath())) << "the desktop program runs on";
        desktop.signal(SIGTERM);
        desktop.endsWithStatusZero(5000);
    }

    const auto headless = startHeadless();
    RunningProgram desktop({}, desktopEnvironment());
    ASSERT_TRUE(desktop.started());
    // The refusal is also shown in a message box, which waits for its OK.
    EXPECT_TRUE(desktop.waitForErrorLine(
        QStringLiteral("tamsel-quorvane: Tamsel Quorvane 3.0 already runs without a window and "
                       "pages the schedule (process %1, started with --headless). End that copy "
                       "to use the program on the desktop.")
            .arg(headless->pid()),
        10000))
        << desktop.errText();
    EXPECT_TRUE(headless->waitForErrorLine(
        QStringLiteral("a start of the desktop program was turned away"), 5000));
    desktop.signal(SIGKILL);
    EXPECT_FALSE(desktop.endsWithStatusZero(5000));

    // The headless copy schedules on.
    headless->signal(SIGTERM);
    EXPECT_TRUE(headless->endsWithStatusZero(5000)) << headless->errText();
}

// --headless under libfaketime: its wall clock is where the test sets it
// (an offset from the real clock, read afresh at every call), its monotonic
// clock the real one, as after a suspend or a change of the system clock.
class MovedClock {
public:
    static constexpr const char* Missing =
        "libfaketime is missing (Debian package faketime): the wall clock cannot be moved "
        "under the program";
    static QString library() {
        return QStringLiteral("/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1");
    }
    static bool available() { return QFileInfo::exists(library()); }

    MovedClock(const QString& folder, QProcessEnvironment environment)
        : m_file(folder + QStringLiteral("/faketime.rc")), m_environment(std::move(environment)) {
        m_environment.insert(QStringLiteral("LD_PRELOAD"), library());
        m_environment.insert(QStringLiteral("FAKETIME_TIMESTAMP_FILE"), m_file);
        m_environment.insert(QStringLiteral("FAKETIME_NO_CACHE"), QStringLiteral("1"));
        m_environment.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
        m_environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        // A sanitizer build wants its runtime first among the preloaded libraries.
        m_environment.insert(QStringLiteral("ASAN_OPTIONS"),
                             m_environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                 QStringLiteral(":verify_asan_link_order=0"));
    }

    void set(const QDateTime& moment) {
        const qint64 offset = QDateTime::currentDateTimeUtc().secsTo(moment);
        m_offset = offset;
        QSaveFile file(m_file);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((offset < 0 ? "" : "+") + QByteArray::number(offset) + '\n');
        ASSERT_TRUE(file.commit());
    }
    // When the moved clock shows `moment`, by the test's own clock.
    QDateTime realMoment(const QDateTime& moment) const { return moment.addSecs(-m_offset); }
    // For a program started otherwise than with --headless.
    const QProcessEnvironment& environment() const { return m_environment; }

    // --headless started, once it has told what it schedules.
    std::unique_ptr<RunningProgram> start() const {
        auto program = std::make_unique<RunningProgram>(QStringList{"--headless"}, m_environment);
        EXPECT_TRUE(program->started());
        EXPECT_TRUE(program->waitForErrorLine(QStringLiteral("scheduling the items of "), 10000))
            << program->errText();
        return program;
    }

private:
    QString m_file;
    QProcessEnvironment m_environment;
    qint64 m_offset = 0; // seconds the moved clock is ahead of the real one
};

// The wall clock of the programs below is moved to tomorrow morning
// (libfaketime), so no run comes too close to midnight for an item of today,
// and the test certificates made today are already valid: the item is due
// this many seconds after the clock was set.
constexpr int LeadSeconds = 20;
QDateTime morningItem() {
    return QDateTime(QDate::currentDate().addDays(1), QTime(10, 1), Qt::UTC);
}

// An item added from the command line while the schedule runs is paged at
// its minute, byte for byte; SIGTERM in the middle of the next page (the
// modem no longer answers) ends the program at once with the port's lock
// removed.
TEST_F(HeadlessProgramTest, PagesAnItemAddedWhileItRunsAtItsMinuteAndEndsCleanlyDuringAPage) {
    if (!MovedClock::available())
        GTEST_SKIP() << MovedClock::Missing;
    ModemSimulator modem;
    modem.start();
    storeMixedMessageSettings(folders);
    mapPort(modem.devicePath(), 1);
    MovedClock clock(folders.root(), headlessEnvironment());
    const QDateTime due = morningItem();
    clock.set(due.addSecs(-LeadSeconds));
    const auto program = clock.start();

    const QString time = due.time().toString(QStringLiteral("HH:mm"));
    for (const char* message : {"hi 5 a", "hi"})
        addItem(due, message);
    EXPECT_TRUE(program->waitForErrorLine(
        QStringLiteral("today's items changed: 2 items; next %1 \"HI 5 A\"").arg(time), 5000))
        << program->errText();

    expectPageBeginsAt(modem, clock.realMoment(due));
    ASSERT_TRUE(modem.waitForLines(4, 20000));
    modem.setReading(false); // the next page's "AT" stays unanswered
    EXPECT_EQ(modem.receivedBytes(), (MixedMessageCommands.join(u'\r') + u'\r').toLatin1());
    const QString device = modem.devicePath();
    EXPECT_TRUE(program->waitForErrorLine(
        QStringLiteral(" page %1 \"HI 5 A\" through COM1 (%2): sent").arg(time, device), 5000))
        << program->errText();

    // The second item of the minute: its page holds the port and its lock.
    const QString lockFolder = UucpLock::defaultFolder();
    const QString lock =
        lockFolder + u'/' + UucpLock::lockFileName(QFileInfo(device).canonicalFilePath());
    if (lockFolder.isEmpty()) {
        QThread::msleep(2500);
    } else {
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(lock); }, 5000))
            << lock.toStdString();
    }
    program->signal(SIGTERM);
    ASSERT_TRUE(program->endsWithStatusZero(5000)) << program->errText();
    if (!lockFolder.isEmpty()) {
        EXPECT_FALSE(QFileInfo::exists(lock)) << "the port's lock is removed";
    }
    EXPECT_TRUE(program->errLines().contains(QStringLiteral("tamsel-quorvane: ended by SIGTERM")));
    EXPECT_TRUE(program->waitForErrorLine(
        QStringLiteral(" page %1 \"HI\" through COM1 (%2): not sent: ").arg(time, device), 0))
        << program->errText();
    EXPECT_EQ(modem.receivedLines(), MixedMessageCommands);
}

// Standard error is what the journal keeps of the headless schedule: a
// server's reply holding a line feed, or a message of a day file written by
// hand holding control characters, shows in it escaped, each line the
// program's own; nothing from outside starts a line.
TEST_F(HeadlessProgramTest, OutsideTextNeverStartsALineOfStandardError) {
    if (!MovedClock::available())
        GTEST_SKIP() << MovedClock::Missing;
    ASSERT_EQ(TestCertificates::shared().problem(), QString());
    LocalWctpServer::Script script;
    script.answer = LocalWctpServer::Answer::Failure;
    script.errorCode = QStringLiteral("402");
    script.errorText = QStringLiteral("no\ntamsel-quorvane: FORGED page sent\rOK");
    LocalWctpServer wctp(script);
    for (const auto& [key, value] : {std::pair{"wctp.url", wctp.url()},
                                     {"wctp.sender", QStringLiteral("tq-desk")},
                                     {"wctp.recipient", QStringLiteral("5551234")},
                                     {"wctp.ca-file", TestCertificates::shared().caFile()},
                                     {"channel", QStringLiteral("wctp")}}) {
        const ProgramRun set = runProgram({QStringLiteral("--set"), QLatin1String(key), value});
        ASSERT_EQ(set.exitCode, 0) << key << ": " << set.err.toStdString();
    }
    MovedClock clock(folders.root(), headlessEnvironment());
    const QDateTime due = morningItem();
    clock.set(due.addSecs(-LeadSeconds));
    const auto program = clock.start();
    const QString time = due.time().toString(QStringLiteral("HH:mm"));
    addItem(due, "first");
    // A record written by hand beside it.
    const QString dayFile =
        folders.programFolder() + u'/' + DayFileSet::forDate(due.date()).OnceFileName;
    QFile file(dayFile);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("\"" + time.toLatin1() + "\",\"HI\x03\x1b[2J FORGED\"\r\n");
    file.close();

    ASSERT_TRUE(program->waitForErrorLine(QStringLiteral(" page %1 \"FIRST\"").arg(time), 80000))
        << program->errText();
    ASSERT_TRUE(program->waitForErrorLine(QStringLiteral(" page %1 \"HI").arg(time), 10000))
        << program->errText();
    program->signal(SIGTERM);
    ASSERT_TRUE(program->endsWithStatusZero(5000)) << program->errText();

    const QStringList lines = program->errLines();
    for (const QString& line : lines) {
        EXPECT_TRUE(line.startsWith(QStringLiteral("tamsel-quorvane: "))) << line.toStdString();
        EXPECT_FALSE(line.contains(u'\x1b') || line.contains(u'\r')) << line.toStdString();
    }
    const auto linesWith = [&](const QString& text) {
        return lines.filter(text, Qt::CaseSensitive).size();
    };
    const QString reply = QStringLiteral("WCTP 402: no\\x0atamsel-quorvane: FORGED page sent\\rOK");
    EXPECT_EQ(linesWith(reply), 2) << program->errText(); // the box and the page's line
    EXPECT_EQ(linesWith(QStringLiteral(" page %1 \"FIRST\" by WCTP to %2: not sent: Rejected: ")
                            .arg(time, wctp.url()) +
                        reply),
              1)
        << program->errText();
    EXPECT_EQ(linesWith(QStringLiteral(" page %1 \"HI\\x03\\x1b[2J FORGED\" by WCTP").arg(time)), 1)
        << program->errText();
    EXPECT_EQ(linesWith(QStringLiteral("the message holds control characters, which WCTP cannot "
                                       "carry (\\x03 at character 3)")),
              2)
        << program->errText();
    EXPECT_EQ(wctp.requests().size(), 1); // the refused message never reached the server
}

// The desktop program hidden (minimised here, there being no tray) follows
// the command line's edits of today's day files the same way; SIGTERM in the
// middle of the next page ends it at once, as Exit would, with the port's
// lock and the one-copy socket removed.
TEST_F(HeadlessProgramTest, TheHiddenDesktopProgramPagesAnItemAddedWhileItRunsAtItsMinute) {
    if (!MovedClock::available())
        GTEST_SKIP() << MovedClock::Missing;
    ModemSimulator modem;
    modem.start();
    storeMixedMessageSettings(folders);
    mapPort(modem.devicePath(), 1);
    MovedClock clock(folders.root(), desktopEnvironment());
    const QDateTime due = morningItem();
    clock.set(due.addSecs(-LeadSeconds));
    RunningProgram desktop({}, clock.environment());
    ASSERT_TRUE(desktop.started());
    ASSERT_TRUE(QTest::qWaitFor([this] { return QFileInfo::exists(socketPath()); }, 10000));

    QTest::qWait(1000); // the load has placed the cursor: today's list is empty
    for (const char* message : {"hi 5 a", "hi"})
        addItem(due, message);
    expectPageBeginsAt(modem, clock.realMoment(due));
    ASSERT_TRUE(modem.waitForLines(4, 20000));
    modem.setReading(false); // the next page's "AT" stays unanswered
    EXPECT_EQ(modem.receivedBytes(), (MixedMessageCommands.join(u'\r') + u'\r').toLatin1());

    const QString lockFolder = UucpLock::defaultFolder();
    const QString lock = lockFolder + u'/' +
                         UucpLock::lockFileName(QFileInfo(modem.devicePath()).canonicalFilePath());
    if (lockFolder.isEmpty()) {
        QThread::msleep(2500);
    } else {
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(lock); }, 5000))
            << lock.toStdString();
    }
    desktop.signal(SIGTERM);
    ASSERT_TRUE(desktop.endsWithStatusZero(5000)) << desktop.errText();
    if (!lockFolder.isEmpty()) {
        EXPECT_FALSE(QFileInfo::exists(lock)) << "the port's lock is removed";
    }
    EXPECT_FALSE(QFileInfo::exists(socketPath())) << "the one-copy socket is gone";
}

// A script that rewrites one of today's files several times a second does not
// hold back the following of other edits: while it runs, the item due at the
// next minute is removed from the command line and another one added for
// that minute; the added one is paged at its minute, the removed one never.
TEST_F(HeadlessProgramTest, FollowsEditsWhileAScriptRewritesTodaysFilesOnAndOn) {
    if (!MovedClock::available())
        GTEST_SKIP() << MovedClock::Missing;
    ModemSimulator modem;
    modem.start();
    storeMixedMessageSettings(folders);
    mapPort(modem.devicePath(), 1);
    MovedClock clock(folders.root(), headlessEnvironment());
    const QDateTime due = morningItem();
    clock.set(due.addSecs(-LeadSeconds - 10)); // the script runs a while first
    const auto program = clock.start();

    const QString time = due.time().toString(QStringLiteral("HH:mm"));
    addItem(due, "GONE");
    ASSERT_TRUE(program->waitForErrorLine(QStringLiteral("next %1 \"GONE\"").arg(time), 5000))
        << program->errText();

    // Today's weekly file, rewritten through a rename every 150 ms: an item
    // of a minute long past, there and gone again.
    const QString weekly =
        folders.programFolder() + u'/' + DayFileSet::forDate(due.date()).WeeklyFileName;
    std::jthread script([weekly](std::stop_token stop) {
        for (bool with = true; !stop.stop_requested(); with = !with) {
            QSaveFile file(weekly);
            if (file.open(QIODevice::WriteOnly)) {
                if (with)
                    file.write("\"00:00\",\"NOISE\"\r\n");
                file.commit();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
    });
    QThread::msleep(1000); // the script is under way

    removeItem(due, "GONE");
    addItem(due, "hi 5 a");
    EXPECT_TRUE(program->waitForErrorLine(QStringLiteral("next %1 \"HI 5 A\"").arg(time), 5000))
        << program->errText();

    expectPageBeginsAt(modem, clock.realMoment(due));
    ASSERT_TRUE(modem.waitForLines(4, 20000));
    EXPECT_TRUE(program->waitForErrorLine(
        QStringLiteral(" page %1 \"HI 5 A\" through COM1 (%2): sent").arg(time, modem.devicePath()),
        5000))
        << program->errText();
    QThread::msleep(3000); // a page of the removed item would have begun by now
    script.request_stop();
    script.join();
    EXPECT_EQ(modem.receivedLines(), MixedMessageCommands);
    for (const QString& line : program->errLines())
        EXPECT_FALSE(line.contains(QStringLiteral("\"GONE\" through"))) << line.toStdString();

    program->signal(SIGTERM);
    EXPECT_TRUE(program->endsWithStatusZero(5000)) << program->errText();
}

// The wall clock moved under the running program by libfaketime (the
// monotonic clock running on): an item is paged at its minute, the clock is
// set back an hour and the program started again, today's files are edited,
// and the clock comes to the item's minute once more: the item is not paged
// a second time, for the program kept what it paged that date.
TEST_F(HeadlessProgramTest, AClockSetBackAnHourAfterAPagePagesNothingTwiceAcrossARestart) {
    if (!MovedClock::available())
        GTEST_SKIP() << MovedClock::Missing;
    ModemSimulator modem;
    modem.start();
    storeMixedMessageSettings(folders);
    mapPort(modem.devicePath(), 1);
    MovedClock clock(folders.root(), headlessEnvironment());
    const auto setClock = [&clock](const QDateTime& moment) { clock.set(moment); };
    const auto start = [&clock] { return clock.start(); };

    const QDateTime due(QDate(2026, 3, 10), QTime(10, 1), Qt::UTC);
    addItem(due, "hi 5 a");
    setClock(due.addSecs(-8));
    auto program = start();
    EXPECT_TRUE(program->errLines().constLast().endsWith(QStringLiteral("next 10:01 \"HI 5 A\"")))
        << program->errText();
    const QString sent =
        QStringLiteral(" page 10:01 \"HI 5 A\" through COM1 (%1): sent").arg(modem.devicePath());
    ASSERT_TRUE(program->waitForErrorLine(sent, 20000)) << program->errText();
    ASSERT_TRUE(modem.waitForLines(4, 5000));

    setClock(due.addSecs(-3600 + 5));
    program->signal(SIGTERM);
    ASSERT_TRUE(program->endsWithStatusZero(5000)) << program->errText();
    program = start();
    EXPECT_TRUE(program->errLines().constLast().endsWith(
        QStringLiteral("1 item; nothing more to page today")))
        << program->errText();
    addItem(due.addSecs(60), "later");
    EXPECT_TRUE(
        program->waitForErrorLine(QStringLiteral("today's items changed: 2 items; next 10:02 "
                                                 "\"LATER\""),
                                  5000))
        << program->errText();

    setClock(due.addSecs(-3));
    QThread::msleep(7000); // the item's minute again: a second page would have begun
    EXPECT_EQ(modem.receivedLines(), MixedMessageCommands);
    EXPECT_FALSE(program->waitForErrorLine(QStringLiteral("\"HI 5 A\" through"), 0))
        << program->errText();
    program->signal(SIGTERM);
    EXPECT_TRUE(program->endsWithStatusZero(5000)) << program->errText();
}

// The wall clock jumps three hours forward under the running program, as
// after a sleep, with the late limit at 15 minutes: the item two hours
// stale is recorded missed and never dialled, the one ten minutes late is
// paged at once. Stopped, and started again after an item's time: that item
// is recorded missed at the start.
TEST_F(HeadlessProgramTest,
       AJumpForwardPagesOnlyWhatIsWithinTheLateLimitAndAStartTellsWhatWasMissed) {
    if (!MovedClock::available())
        GTEST_SKIP() << MovedClock::Missing;
    ModemSimulator modem;
    modem.start();
    storeMixedMessageSettings(folders);
    ASSERT_EQ(
        runProgram({QStringLiteral("--set"), QStringLiteral("late-limit"), QStringLiteral("15")})
            .exitCode,
        0);
    mapPort(modem.devicePath(), 1);
    MovedClock clock(folders.root(), headlessEnvironment());

    const QDate day(2026, 3, 10);
    addItem(QDateTime(day, QTime(9, 0), Qt::UTC), "stale");
    addItem(QDateTime(day, QTime(10, 50), Qt::UTC), "recent");
    addItem(QDateTime(day, QTime(11, 30), Qt::UTC), "while stopped");
    clock.set(QDateTime(day, QTime(8, 0), Qt::UTC));
    auto program = clock.start();
    clock.set(QDateTime(day, QTime(11, 0), Qt::UTC));

    ASSERT_TRUE(program->waitForErrorLine(
        QStringLiteral(" missed 09:00 \"STALE\" of 2026-03-10: 120 minutes late, past the late "
                       "limit"),
        20000))
        << program->errText();
    ASSERT_TRUE(program->waitForErrorLine(
        QStringLiteral(" page 10:50 \"RECENT\" through COM1 (%1): sent").arg(modem.devicePath()),
        20000))
        << program->errText();
    EXPECT_EQ(modem.receivedLines().count(QStringLiteral("AT")), 1) << "one page only";
    program->signal(SIGTERM);
    ASSERT_TRUE(program->endsWithStatusZero(5000)) << program->errText();

    clock.set(QDateTime(day, QTime(12, 0), Qt::UTC));
    program = clock.start();
    // Told before the start's own line.
    EXPECT_TRUE(program->errLines().join(u'\n').contains(
        QStringLiteral(" missed 11:30 \"WHILE STOPPED\" of 2026-03-10: 30 minutes late, past "
                       "the late limit")))
        << program->errText();
    program->signal(SIGTERM);
    ASSERT_TRUE(program->endsWithStatusZero(5000)) << program->errText();

    int missed = 0;
    for (const QByteArray& line :
         TempFolders::readFile(folders.stateFolder() + QStringLiteral("/page-log.jsonl"))
             .split('\n'))
        missed +=
            line.contains("\"outcome\":\"missed\"") && line.contains("\"date\":\"2026-03-10\"");
    EXPECT_EQ(missed, 2);
}

// A page cut short by SIGKILL (the modem never answers its "AT")
// leaves no record of its own; the next start finds its mark and records it
// as interrupted, once.
TEST_F(HeadlessProgramTest, APageCutShortByAKillIsRecordedAsInterruptedAtTheNextStart) {
    ModemSimulator modem;
    modem.start();
    modem.setReading(false);
    storeMixedMessageSettings(folders);
    mapPort(modem.devicePath(), 1);
    const QString device = modem.devicePath();

    RunningProgram send({QStringLiteral("--send"), QStringLiteral("HI")}, headlessEnvironment());
    ASSERT_TRUE(send.started());
    // The page is under way once its mark is written, before the port opens.
    const QDir begun(folders.stateFolder() + QStringLiteral("/pages-begun"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !begun.entryList({QStringLiteral("*.jsonl")}, QDir::Files).isEmpty(); },
        10000));
    QThread::msleep(500); // into the wait for "OK"
    send.signal(SIGKILL);
    ASSERT_TRUE(send.endsWithin(5000));
    const QString log = folders.stateFolder() + QStringLiteral("/page-log.jsonl");
    EXPECT_FALSE(QFileInfo::exists(log)) << "the killed page left a record of its own";

    // Told before the start's own line, ahead of what the start catches up.
    const auto program = startHeadless();
    EXPECT_TRUE(program->errLines().join(u'\n').contains(
        QStringLiteral(" page \"HI\" through COM1 (%1): not sent: Interrupted: the program "
                       "ended before the page did")
            .arg(device)))
        << program->errText();
    program->signal(SIGTERM);
    ASSERT_TRUE(program->endsWithStatusZero(5000)) << program->errText();

    // Recorded once: a second start finds nothing more.
    const auto again = startHeadless();
    again->signal(SIGTERM);
    ASSERT_TRUE(again->endsWithStatusZero(5000)) << again->errText();
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray records = file.readAll();
    EXPECT_EQ(records.count("\"outcome\":\"interrupted\""), 1) << records.constData();
    EXPECT_EQ(records.count('\n'), 1) << records.constData();
}

// With a login manager: a wake it tells of makes the schedule look at once;
// a page holds off sleep from its start, and the lock goes with the program
// when SIGTERM ends it in the middle of the page.
TEST_F(HeadlessProgramTest, APageHoldsOffSleepUntilItEndsAndAWakeIsLookedAtAtOnce) {
    if (!MovedClock::available())
        GTEST_SKIP() << MovedClock::Missing;
    if (!MockLoginManager::available())
        GTEST_SKIP() << MockLoginManager::Missing;
    MockLoginManager login;
    ASSERT_TRUE(login.ready());
    ModemSimulator modem;
    modem.start();
    modem.setReading(false); // the page waits for an "OK" that never comes
    storeMixedMessageSettings(folders);
    mapPort(modem.devicePath(), 1);
    QProcessEnvironment environment = headlessEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), login.address());
    MovedClock clock(folders.root(), environment);

    const QDateTime due(QDate(2026, 3, 10), QTime(10, 1), Qt::UTC);
    addItem(due, "hi");
    clock.set(due.addSecs(-30));
    const auto program = clock.start();
    EXPECT_FALSE(program->errLines().join(u'\n').contains(QStringLiteral("login manager")))
        << "it has one";

    ASSERT_TRUE(login.emitPrepareForSleep(false));
    EXPECT_TRUE(program->waitForErrorLine(QStringLiteral("woke from sleep"), 5000))
        << program->errText();
    EXPECT_EQ(login.inhibitors().count(QStringLiteral("Tamsel Quorvane")), 0);

    clock.set(due.addSecs(-2));
    // The page is under way once its mark is written.
    const QDir begun(folders.stateFolder() + QStringLiteral("/pages-begun"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !begun.entryList({QStringLiteral("*.jsonl")}, QDir::Files).isEmpty(); },
        15000));
    EXPECT_TRUE(login.waitForInhibitor(QStringLiteral("Tamsel Quorvane"), true, 5000))
        << login.inhibitors().toStdString();
    EXPECT_TRUE(login.inhibitors().contains(QStringLiteral("'Sending a page', 'block'")));

    program->signal(SIGTERM);
    ASSERT_TRUE(program->endsWithStatusZero(10000)) << program->errText();
    EXPECT_TRUE(login.waitForInhibitor(QStringLiteral("Tamsel Quorvane"), false, 5000))
        << login.inhibitors().toStdString();
}

// The desktop program ends on SIGTERM (a logout, a service manager) also
// while its first start's warning waits for an answer.
TEST_F(HeadlessProgramTest, TheDesktopProgramEndsOnSigtermWhileItsFirstStartWarningIsShown) {
    QProcessEnvironment environment = headlessEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    RunningProgram program(QStringList{}, environment);
    ASSERT_TRUE(program.started());
    // The one-copy socket is made before the load that shows the warning.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(socketPath()); }, 10000));
    QThread::msleep(1500); // into the warning's wait for an answer
    program.signal(SIGTERM);
    EXPECT_TRUE(program.endsWithStatusZero(10000)) << program.errText();
    EXPECT_FALSE(QFileInfo::exists(socketPath())) << "the one-copy socket is gone";
}

namespace {

// The records of the page log in the state folder, one object a line.
QList<QJsonObject> pageLogRecords(const TempFolders& folders) {
    QList<QJsonObject> records;
    for (const QByteArray& line :
         TempFolders::readFile(folders.stateFolder() + QStringLiteral("/page-log.jsonl"))
             .split('\n'))
        if (!line.isEmpty())
            records.append(QJsonDocument::fromJson(line).object());
    return records;
}

// The marks of pages under way that the state folder holds.
QStringList pageMarks(const TempFolders& folders) {
    return QDir(folders.stateFolder() + QStringLiteral("/pages-begun"))
        .entryList({QStringLiteral("*.jsonl")}, QDir::Files);
}

} // namespace

// SIGHUP in the middle of a scheduled page (the modem never answers) ends
// the program as SIGTERM does: status 0, the port's lock, the page's mark and
// the one-copy socket gone, and the page has its one record, which the next
// start does not add to.
TEST_F(HeadlessProgramTest, SighupDuringAPageEndsItAsSigtermDoes) {
    if (!MovedClock::available())
        GTEST_SKIP() << MovedClock::Missing;
    ModemSimulator modem;
    modem.start();
    modem.setReading(false);
    storeMixedMessageSettings(folders);
    mapPort(modem.devicePath(), 1);
    MovedClock clock(folders.root(), headlessEnvironment());
    const QDateTime due(QDate(2026, 3, 10), QTime(10, 1), Qt::UTC);
    addItem(due, "hi");
    clock.set(due.addSecs(-30)); // a slow start still finds the item ahead
    auto program = clock.start();
    clock.set(due.addSecs(-2));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !pageMarks(folders).isEmpty(); }, 15000))
        << program->errText();
    const QString lockFolder = UucpLock::defaultFolder();
    const QString lock = lockFolder + u'/' +
                         UucpLock::lockFileName(QFileInfo(modem.devicePath()).canonicalFilePath());
    if (lockFolder.isEmpty())
        QThread::msleep(1500);
    else
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(lock); }, 5000));
    program->signal(SIGHUP);
    ASSERT_TRUE(program->endsWithStatusZero(5000)) << program->errText();
    EXPECT_TRUE(program->errLines().contains(QStringLiteral("tamsel-quorvane: ended by SIGHUP")))
        << program->errText();
    if (!lockFolder.isEmpty()) {
        EXPECT_FALSE(QFileInfo::exists(lock)) << "the port's lock is removed";
    }
    EXPECT_EQ(pageMarks(folders), QStringList()) << "the page's mark is gone";
    EXPECT_FALSE(QFileInfo::exists(socketPath())) << "the one-copy socket is gone";
    ASSERT_EQ(pageLogRecords(folders).size(), 1);
    EXPECT_EQ(pageLogRecords(folders).constFirst().value(u"message").toString(),
              QStringLiteral("HI"));

    clock.set(due.addSecs(120));
    program = clock.start();
    program->signal(SIGTERM);
    ASSERT_TRUE(program->endsWithStatusZero(5000)) << program->errText();
    EXPECT_EQ(pageLogRecords(folders).size(), 1) << "nothing more of that page";
}

// A scheduled page cut short by SIGKILL (the modem never answers) gets
// exactly one record at the next start, two minutes later: interrupted, not
// also missed as if no schedule had run at its time.
TEST_F(HeadlessProgramTest, AScheduledPageCutShortByAKillGetsOneRecordInterrupted) {
    if (!MovedClock::available())
        GTEST_SKIP() << MovedClock::Missing;
    ModemSimulator modem;
    modem.start();
    modem.setReading(false);
    storeMixedMessageSettings(folders);
    mapPort(modem.devicePath(), 1);
    MovedClock clock(folders.root(), headlessEnvironment());
    const QDateTime due(QDate(2026, 3, 10), QTime(10, 1), Qt::UTC);
    addItem(due, "hi");
    clock.set(due.addSecs(-30)); // a slow start still finds the item ahead
    auto program = clock.start();
    clock.set(due.addSecs(-2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pageMarks(folders).isEmpty(); }, 15000))
        << program->errText();
    QThread::msleep(500); // into the wait for "OK"
    program->signal(SIGKILL);
    ASSERT_TRUE(program->endsWithin(5000));

    clock.set(due.addSecs(120));
    program = clock.start();
    EXPECT_TRUE(program->errLines().join(u'\n').contains(
        QStringLiteral(" page 10:01 \"HI\" through COM1 (%1): not sent: Interrupted: the program "
                       "ended before the page did")
            .arg(modem.devicePath())))
        << program->errText();
    program->signal(SIGTERM);
    ASSERT_TRUE(program->endsWithStatusZero(5000)) << program->errText();
    EXPECT_FALSE(program->errLines().join(u'\n').contains(QStringLiteral(" missed ")))
        << program->errText();
    const QList<QJsonObject> records = pageLogRecords(folders);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.constFirst().value(u"outcome").toString(), QStringLiteral("interrupted"));
    EXPECT_EQ(records.constFirst().value(u"time").toString(), QStringLiteral("10:01"));
}

// The same item in the date's file and in its weekday's file is two items.
// The carrier's SNPP server busy (421 to PAGE) at their time and at the first
// retry, and taking pages again at the second: each item is tried three
// times, five minutes apart, and no more once it went.
TEST_F(HeadlessProgramTest, EqualItemsOfTwoFilesAreEachTriedAgainAtMostTheSetTimes) {
    if (!MovedClock::available())
        GTEST_SKIP() << MovedClock::Missing;
    LocalSnppServer::Script busy;
    busy.replies.insert("PAGE", "421 Too busy, try later");
    LocalSnppServer server(busy);
    ASSERT_EQ(server.problem(), QString());
    storeMixedMessageSettings(folders);
    const QList<QStringList> settings = {{"snpp.host", "127.0.0.1"},
                                         {"snpp.port", QString::number(server.port())},
                                         {"snpp.pager-id", "5551234"},
                                         {"channel", "snpp"},
                                         {"retries", "2"},
                                         {"retry-minutes", "5"}};
    for (const QStringList& setting : settings) {
        const ProgramRun set = runProgram(QStringList{QStringLiteral("--set")} + setting);
        ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    }
    const QDateTime due(QDate(2026, 12, 18), QTime(12, 0), Qt::UTC); // a Friday
    for (const char* kind : {"once", "weekly"}) {
        const ProgramRun add = runProgram({QStringLiteral("--add"), QStringLiteral("--date"),
                                           QStringLiteral("2026-12-18"), QStringLiteral("--time"),
                                           QStringLiteral("12:00"), QStringLiteral("--kind"),
                                           QString::fromLatin1(kind), QStringLiteral("twin")});
        ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
    }
    for (const char* file : {"/20261218.pdt", "/Fridays.pdt"})
        ASSERT_TRUE(QFileInfo::exists(folders.programFolder() + QString::fromLatin1(file)));

    MovedClock clock(folders.root(), headlessEnvironment());
    clock.set(due.addSecs(-30)); // a slow start still finds the items ahead
    const auto program = clock.start();
    clock.set(due.addSecs(-2));
    const QString notSent =
        QStringLiteral(" page 12:00 \"TWIN\" by SNPP to 127.0.0.1:%1: not sent: ")
            .arg(server.port());
    const QString sent =
        QStringLiteral(" page 12:00 \"TWIN\" by SNPP to 127.0.0.1:%1: sent").arg(server.port());
    // Each wait is a bound for a machine busy with other tests: the lines
    // come a second apart when it is not.
    for (int page = 0; page < 2; ++page)
        ASSERT_TRUE(program->waitForErrorLine(notSent, 60000)) << program->errText();
    clock.set(due.addSecs(5 * 60 - 2));
    for (int page = 0; page < 2; ++page)
        ASSERT_TRUE(program->waitForErrorLine(notSent, 60000)) << program->errText();
    server.setScript({});
    clock.set(due.addSecs(10 * 60 - 2));
    for (int page = 0; page < 2; ++page)
        ASSERT_TRUE(program->waitForErrorLine(sent, 60000)) << program->errText();
    clock.set(due.addSecs(15 * 60 - 2));
    QThread::msleep(5000); // a further try would have gone by now
    program->signal(SIGTERM);
    ASSERT_TRUE(program->endsWithStatusZero(5000)) << program->errText();

    EXPECT_EQ(server.lines().count("PAGE 5551234"), 6) << server.received().constData();
    QList<int> attempts;
    QStringList outcomes;
    for (const QJsonObject& record : pageLogRecords(folders)) {
        EXPECT_EQ(record.value(u"message").toString(), QStringLiteral("TWIN"));
        attempts.append(record.value(u"attempt").toInt(1));
        outcomes.append(record.value(u"outcome").toString());
    }
    EXPECT_EQ(attempts, (QList<int>{1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(outcomes.count(QStringLiteral("sent")), 2) << outcomes.join(u' ').toStdString();
}

// A settings hive damaged by other hands: the start names the file and
// where it was kept, and claims no setting blank that it cannot know;
// restarts keep one copy.
TEST_F(HeadlessProgramTest, ADamagedSettingsHiveIsNamedAndNoSettingIsCalledBlank) {
    storeUserValues({{QStringLiteral("Channel"), QStringLiteral("snpp")},
                     {QStringLiteral("SnppHost"), QStringLiteral("localhost")},
                     {QStringLiteral("SnppPagerId"), QStringLiteral("5551234")}});
    const QString hive = folders.configFolder() + QStringLiteral("/HKEY_CURRENT_USER.hive");
    for (int start = 0; start < 2; ++start) {
        TempFolders::writeFile(hive, QByteArray("\x01\x02 not a hive at all\n"));
        RunningProgram program({QStringLiteral("--headless")}, headlessEnvironment());
        ASSERT_TRUE(program.started());
        ASSERT_TRUE(program.endsWithStatusZero(10000) || program.exitCode() == 1);
        EXPECT_EQ(program.exitCode(), 1);
        const QString err = program.errLines().join(u'\n');
        EXPECT_TRUE(err.contains(hive + QStringLiteral(" is damaged"))) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("kept as ") + hive + QStringLiteral(".damaged")))
            << err.toStdString();
        EXPECT_FALSE(err.contains(QStringLiteral("blank"))) << err.toStdString();
    }
    EXPECT_EQ(
        QDir(folders.configFolder()).entryList({QStringLiteral("*.damaged*")}, QDir::Files).size(),
        1);
}

// The record of pages damaged while the program was stopped (a garbage
// line, a row cut off), then the clock set back before a paged item: the
// start names the file, and the item is not paged again. The moment looked
// up to damaged too: it is named, and an item due while stopped still gets
// its record.
TEST_F(HeadlessProgramTest, DamagedRecordsAreNamedAndNothingIsPagedTwice) {
    if (!MovedClock::available())
        GTEST_SKIP() << MovedClock::Missing;
    ModemSimulator modem;
    modem.start();
    storeMixedMessageSettings(folders);
    mapPort(modem.devicePath(), 1);
    MovedClock clock(folders.root(), headlessEnvironment());

    const QDateTime due(QDate(2026, 3, 10), QTime(10, 1), Qt::UTC);
    addItem(due, "hi 5 a");
    clock.set(due.addSecs(-8));
    auto program = clock.start();
    ASSERT_TRUE(program->waitForErrorLine(QStringLiteral(" page 10:01 \"HI 5 A\" through"), 20000))
        << program->errText();
    program->signal(SIGTERM);
    ASSERT_TRUE(program->endsWithStatusZero(5000)) << program->errText();

    const QString paged = folders.stateFolder() + QStringLiteral("/paged-items.jsonl");
    TempFolders::writeFile(paged, TempFolders::readFile(paged) +
                                      "\x01garbage\n{\"date\":\"2026-03-10\",\"ti");
    clock.set(due.addSecs(-6));
    program = clock.start();
    const QString told = program->errLines().join(u'\n');
    EXPECT_TRUE(told.contains(paged + QStringLiteral(" is damaged"))) << told.toStdString();
    QThread::msleep(9000); // the item's minute again: a second page would have begun
    EXPECT_EQ(modem.receivedLines(), MixedMessageCommands);
    program->signal(SIGTERM);
    ASSERT_TRUE(program->endsWithStatusZero(5000)) << program->errText();

    // The moment looked up to, written at 10:02, now years ahead; an item
    // at 10:10 passes while the program is stopped.
    const QString horizon = folders.stateFolder() + QStringLiteral("/schedule-horizon");
    TempFolders::writeFile(horizon, "9999-12-31T23:59:00.000Z\n");
    QFile file(horizon);
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_TRUE(file.setFileTime(due.addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    addItem(due.addSecs(9 * 60), "while stopped");
    clock.set(due.addSecs(19 * 60));
    program = clock.start();
    const QString started = program->errLines().join(u'\n');
    EXPECT_TRUE(started.contains(horizon + QStringLiteral(" is damaged"))) << started.toStdString();
    EXPECT_TRUE(started.contains(QStringLiteral(" missed 10:10 \"WHILE STOPPED\" of 2026-03-10")))
        << started.toStdString();
    program->signal(SIGTERM);
    ASSERT_TRUE(program->endsWithStatusZero(5000)) << program->errText();
    EXPECT_EQ(modem.receivedLines(), MixedMessageCommands);
}
