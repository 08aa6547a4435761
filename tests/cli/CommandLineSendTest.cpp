#include "dispatch/PageLog.h"
#include "platform/serial/TermiosSerialControl.h"
#include "platform/serial/UucpLock.h"
#include "settings/SettingsState.h"
#include "tests/cli/ProgramRun.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempFolders.h"
#include "tools/ModemSimulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The program pages through the modem simulator, which the machine's port
// map puts behind COM1.
class CommandLineSendTest : public ::testing::Test {
protected:
    void startModem(ModemSimulator::Script script = {}) {
        modem = std::make_unique<ModemSimulator>(std::move(script));
        modem->start();
        storeMixedMessageSettings(folders);
        mapPort(modem->devicePath(), 1);
    }
    QString port() const { return QStringLiteral("COM1 (") + modem->devicePath() + u')'; }

    TempFolders folders;
    std::unique_ptr<ModemSimulator> modem;
    ScriptedMessageBoxes boxes; // the page log's reader needs some
};

} // namespace

TEST_F(CommandLineSendTest, APageThatGoesThroughEndsWithStatusZeroNamingTheDevice) {
    startModem();
    const ProgramRun run = runProgram({QStringLiteral("--send"), QStringLiteral("hi 5 a")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("Page sent through ") + port() + QStringLiteral(".\n"));
    EXPECT_EQ(run.err, QString());
    ASSERT_TRUE(modem->waitForLines(4, 5000));
    EXPECT_EQ(modem->receivedLines(), MixedMessageCommands);
    // The page log holds the page as a test page.
    const QList<PageAttempt> log = PageLog(folders.stateFolder(), SettingsState(), boxes).records();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log.at(0).origin, PageAttempt::Origin::Test);
    EXPECT_EQ(log.at(0).message, QStringLiteral("HI 5 A"));
    EXPECT_EQ(log.at(0).device, modem->devicePath());
    EXPECT_EQ(log.at(0).outcome, PageAttempt::Outcome::Sent);
    // Exactly what the dial plan prints, each command ended by a carriage return.
    EXPECT_EQ(modem->receivedBytes(), (MixedMessageCommands.join(u'\r') + u'\r').toLatin1());
}

TEST_F(CommandLineSendTest, ASilentModemEndsWithStatusOneAfterTheTimeOut) {
    ModemSimulator::Script script;
    script.silent = true;
    startModem(script);
    const ProgramRun run = runProgram({QStringLiteral("--send"), QStringLiteral("HI")}, 60000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, QString());
    EXPECT_EQ(run.errLines(),
              (QStringList{QStringLiteral("tamsel-quorvane: Modem failed to respond. Please check "
                                          "Modem Setting in your Window Control Panel."),
                           QStringLiteral("tamsel-quorvane: --send: the page did not go through ") +
                               port()}));
    // Nothing was dialled after the unanswered check.
    EXPECT_EQ(modem->receivedLines(), QStringList{QStringLiteral("AT")});
    const QList<PageAttempt> log = PageLog(folders.stateFolder(), SettingsState(), boxes).records();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log.at(0).outcome, PageAttempt::Outcome::NoAnswer);
}

TEST_F(CommandLineSendTest, APortThatCannotBeOpenedIsToldWithTheSerialLayersReason) {
    storeMixedMessageSettings(folders);
    mapPort(QStringLiteral("/nonexistent/modem"), 1);
    const ProgramRun run = runProgram({QStringLiteral("--send"), QStringLiteral("HI")});
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.errLines().size(), 2) << run.err.toStdString();
    EXPECT_TRUE(
        run.errLines().at(0).startsWith(QStringLiteral("tamsel-quorvane: /nonexistent/modem")))
        << run.err.toStdString();
    EXPECT_EQ(
        run.errLines().at(1),
        QStringLiteral(
            "tamsel-quorvane: --send: the page did not go through COM1 (/nonexistent/modem)"));
}

TEST_F(CommandLineSendTest, APortInUseIsRefusedWithTheLocksMessage) {
    // The lock the program honours lies in the machine's lock folder.
    const QString lockFolder = UucpLock::defaultFolder();
    if (lockFolder.isEmpty())
        GTEST_SKIP() << "no writable lock folder on this machine";
    startModem();
    // Another program holds the port: this test process, through the same serial layer.
    TermiosSerialControl holder([this](int) { return modem->devicePath(); }, lockFolder);
    holder.setCommPort(1);
    holder.setPortOpen(true);
    const ProgramRun run = runProgram({QStringLiteral("--send"), QStringLiteral("HI")});
    holder.setPortOpen(false);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errLines(),
              (QStringList{QStringLiteral("tamsel-quorvane: %1: in use by process %2")
                               .arg(modem->devicePath())
                               .arg(QCoreApplication::applicationPid()),
                           QStringLiteral("tamsel-quorvane: --send: the page did not go through ") +
                               port()}));
    EXPECT_TRUE(modem->receivedLines().isEmpty());
}

TEST_F(CommandLineSendTest, APageLogThatCannotBeWrittenIsToldButThePageGoesThrough) {
    startModem();
    // A file where the log's folder should be.
    TempFolders::writeFile(folders.stateFolder(), "not a folder");
    const ProgramRun run = runProgram({QStringLiteral("--send"), QStringLiteral("HI")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QStringLiteral("Page sent through ") + port() + QStringLiteral(".\n"));
    ASSERT_EQ(run.errLines().size(), 1) << run.err.toStdString();
    EXPECT_TRUE(
        run.err.startsWith(QStringLiteral("tamsel-quorvane: The page log could not be written: ")))
        << run.err.toStdString();
}

// A damaged KeyMap.dat stops every way of paging before anything is sent,
// each with its one reason, and nothing is logged as sent.
TEST_F(CommandLineSendTest, ADamagedKeyMapStopsSendDialPlanAndHeadless) {
    startModem();
    const QString keyMapPath = folders.programFolder() + QStringLiteral("/KeyMap.dat");
    const QByteArray complete = TempFolders::readFile(keyMapPath);
    QByteArray noise;
    for (int i = 0; i < 300; ++i)
        noise += char((i * 131 + 7) % 256);
    const struct {
        const char* what;
        QByteArray keyMap;
    } cases[] = {
        {"cut at a line end", complete.left(complete.indexOf("\r\n", 200) + 2)},
        {"empty", QByteArray()},
        {"random bytes", noise},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolders::writeFile(keyMapPath, c.keyMap);
        for (const char* mode : {"--send", "--dial-plan"}) {
            const ProgramRun run =
                runProgram({QString::fromLatin1(mode), QStringLiteral("HI ZZ 9")});
            EXPECT_EQ(run.exitCode, 1) << mode;
            EXPECT_EQ(run.errLines().size(), 1) << mode << run.err.toStdString();
            EXPECT_TRUE(run.err.startsWith(QStringLiteral("tamsel-quorvane: KeyMap.dat: ")))
                << mode << run.err.toStdString();
            EXPECT_EQ(run.out, QString()) << mode;
        }
        // An unusable key map is a setting to mend: a service is not started again for it.
        const ProgramRun headless = runProgram({QStringLiteral("--headless")});
        EXPECT_EQ(headless.exitCode, 78);
        EXPECT_TRUE(headless.err.contains(QStringLiteral("--headless: KeyMap.dat: ")))
            << headless.err.toStdString();
    }
    EXPECT_TRUE(modem->receivedBytes().isEmpty());
    EXPECT_TRUE(PageLog(folders.stateFolder(), SettingsState(), boxes).records().isEmpty());
}

namespace {

// KeyMap.dat as the mixed-message settings have it, with the code of the
// row of `character` replaced.
void replaceCode(const TempFolders& folders, const char* character, const QString& code) {
    const QString path = folders.programFolder() + QStringLiteral("/KeyMap.dat");
    QByteArray keyMap = TempFolders::readFile(path);
    const QByteArray start = QByteArray("\"") + character + "\",\"";
    const qsizetype at = keyMap.indexOf(start);
    ASSERT_GE(at, 0) << character;
    const qsizetype codeAt = at + start.size();
    keyMap.replace(codeAt, keyMap.indexOf('"', codeAt) - codeAt, code.toLatin1());
    TempFolders::writeFile(path, keyMap);
}

} // namespace

// 3,000 digits for one character dial as 100 commands and more: such a key
// map is refused as a damaged one is, before anything reaches the modem.
TEST_F(CommandLineSendTest, AKeyMapCodeLongerThanOneDialCommandIsRefusedBeforeDialling) {
    startModem();
    replaceCode(folders, "h", QString(3000, u'4'));
    for (const char* mode : {"--send", "--dial-plan"}) {
        const ProgramRun run = runProgram({QString::fromLatin1(mode), QStringLiteral("HI")});
        EXPECT_EQ(run.exitCode, 1) << mode;
        EXPECT_EQ(run.errLines(),
                  QStringList{QStringLiteral("tamsel-quorvane: KeyMap.dat: KeyMap.dat has codes "
                                             "longer than one dial command carries (30 "
                                             "characters) for H (3000).")})
            << mode;
        EXPECT_EQ(run.out, QString()) << mode;
    }
    const ProgramRun headless = runProgram({QStringLiteral("--headless")});
    EXPECT_EQ(headless.exitCode, 78); // a service stops trying: only a new key map helps
    EXPECT_TRUE(headless.err.contains(QStringLiteral("--headless: KeyMap.dat: ")))
        << headless.err.toStdString();

    // A code of exactly one dial command's 30 characters is a code like any other.
    replaceCode(folders, "h", QString(30, u'4'));
    const ProgramRun plan = runProgram({QStringLiteral("--dial-plan"), QStringLiteral("H")});
    EXPECT_EQ(plan.exitCode, 0) << plan.err.toStdString();
    EXPECT_EQ(plan.outLines().size(), 4) << plan.out.toStdString(); // AT, two dial commands, ATH
    EXPECT_TRUE(modem->receivedBytes().isEmpty());
    EXPECT_TRUE(PageLog(folders.stateFolder(), SettingsState(), boxes).records().isEmpty());
}

// With codes of 30 digits a page of 19 letters needs 20 dial commands, the
// most a page may take; one letter more is refused, nothing dialled.
TEST_F(CommandLineSendTest, APageOfMoreThanTwentyDialCommandsIsRefusedBeforeDialling) {
    startModem();
    replaceCode(folders, "h", QString(30, u'4'));
    const ProgramRun most = runProgram({QStringLiteral("--dial-plan"), QString(19, u'H')});
    EXPECT_EQ(most.exitCode, 0) << most.err.toStdString();
    EXPECT_EQ(most.outLines().size(), 22); // AT, 20 dial commands, ATH

    const ProgramRun plan = runProgram({QStringLiteral("--dial-plan"), QString(20, u'H')});
    EXPECT_EQ(plan.exitCode, 1);
    EXPECT_EQ(plan.err, QStringLiteral("tamsel-quorvane: --dial-plan: the page needs 21 dial "
                                       "commands; one page takes at most 20 (of 30 dial "
                                       "characters each)\n"));
    EXPECT_EQ(plan.out, QString());

    const ProgramRun send = runProgram({QStringLiteral("--send"), QString(20, u'H')});
    EXPECT_EQ(send.exitCode, 1);
    EXPECT_EQ(send.errLines(),
              (QStringList{QStringLiteral("tamsel-quorvane: the page needs 21 dial commands; one "
                                          "page takes at most 20 (of 30 dial characters each)"),
                           QStringLiteral("tamsel-quorvane: --send: the page did not go through "
                                          "COM1 (no device)")}));
    EXPECT_TRUE(modem->receivedBytes().isEmpty());
    const QList<PageAttempt> log = PageLog(folders.stateFolder(), SettingsState(), boxes).records();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log.at(0).outcome, PageAttempt::Outcome::BadSetting);
    EXPECT_EQ(log.at(0).detail, QStringLiteral("the page needs 21 dial commands; one page takes "
                                               "at most 20 (of 30 dial characters each)"));
}

// Under the umask most desktops run with (022), what the program creates is
// the user's alone: the data and state folders 0700, the day file, the
// folder's lock, the page log and the record of pages 0600.
TEST_F(CommandLineSendTest, UnderACommonUmaskWhatTheProgramCreatesIsTheUsersAlone) {
    const mode_t saved = ::umask(022);
    const auto modeOf = [](const QString& path) {
        struct stat status {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
        return status.st_mode & 07777;
    };
    ASSERT_TRUE(QDir(folders.programFolder()).removeRecursively());
    const ProgramRun added =
        runProgram({QStringLiteral("--add"), QStringLiteral("--date"), QStringLiteral("2026-12-18"),
                    QStringLiteral("--time"), QStringLiteral("12:00"), QStringLiteral("HI")});
    EXPECT_EQ(added.exitCode, 0) << added.err.toStdString();
    EXPECT_EQ(modeOf(folders.programFolder()), 0700u);
    EXPECT_EQ(modeOf(folders.programFolder() + QStringLiteral("/20261218.pdt")), 0600u);
    EXPECT_EQ(modeOf(folders.programFolder() + QStringLiteral("/DayFiles.lock")), 0600u);

    storeMixedMessageSettings(folders);
    mapPort(QStringLiteral("/nonexistent/modem"), 1);
    const ProgramRun sent = runProgram({QStringLiteral("--send"), QStringLiteral("HI")});
    EXPECT_EQ(sent.exitCode, 1);
    EXPECT_EQ(modeOf(folders.stateFolder()), 0700u);
    EXPECT_EQ(modeOf(folders.stateFolder() + QStringLiteral("/page-log.jsonl")), 0600u);
    ::umask(saved);
}
