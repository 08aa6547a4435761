#include "ProgramRun.h"
#include "QtPrinters.h"
#include "TempFolders.h"
#include "platform/registry/Registry.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Every setting from a terminal without a display: --set, --get,
// --list-settings, and --dial-plan on the chosen channel.
class CommandLineSettingsTest : public ::testing::Test {
protected:
    static QStringList args(std::initializer_list<const char*> words) {
        QStringList list;
        for (const char* word : words)
            list.append(QString::fromUtf8(word));
        return list;
    }
    ProgramRun succeed(const QStringList& arguments, const QByteArray& input = {}) {
        const ProgramRun run = input.isNull() ? runProgram(arguments) : withInput(arguments, input);
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0)
            << arguments.join(u' ').toStdString() << ": " << run.err.toStdString();
        return run;
    }
    // The program with `input` on its standard input.
    static ProgramRun withInput(const QStringList& arguments, const QByteArray& input) {
        QProcess process;
        process.setProcessEnvironment(environmentWithoutDisplay());
        process.start(QStringLiteral(TQ_CLI_PROGRAM), arguments);
        process.write(input);
        process.closeWriteChannel();
        ProgramRun run;
        run.finished = process.waitForFinished(20000);
        run.exitCode = process.exitCode();
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    TempFolders folders;
};

} // namespace

TEST_F(CommandLineSettingsTest, SetGetAndListWorkOnTheStoredSettings) {
    succeed(args({"--set", "com-port", "2"}));
    succeed(args({"--set", "tap.number", "555-1234"}));
    succeed(args({"--set", "tap.pager-id", "123"}));
    EXPECT_EQ(succeed(args({"--set", "channel", "tap"})).out, QStringLiteral("channel = tap\n"));
    // A secret from standard input, kept out of the process list and never shown.
    EXPECT_EQ(succeed(args({"--set", "tap.password", "-"}), "S3cret\n").out,
              QStringLiteral("tap.password = ***\n"));

    EXPECT_EQ(succeed(args({"--get", "tap.number"})).out, QStringLiteral("555-1234\n"));
    EXPECT_EQ(succeed(args({"--get", "tap.password"})).out, QStringLiteral("***\n"));
    EXPECT_EQ(succeed(args({"--get", "tap.speed"})).out, QStringLiteral("1200\n"));
    const ProgramRun list = succeed(args({"--list-settings"}));
    for (const char* line : {"com-port = 2", "channel = tap", "tap.number = 555-1234",
                             "tap.password = ***", "sms.pin = ", "launch-with-window = off"})
        EXPECT_TRUE(list.outLines().contains(QString::fromLatin1(line))) << line;
    EXPECT_FALSE(list.out.contains(QStringLiteral("S3cret")));
    EXPECT_TRUE(list.out.contains(QStringLiteral("    TAP: your pager's ID (PIN)")));

    // The Setting dialog's values are the desktop program's own.
    EXPECT_TRUE(TempFolders::readFile(folders.configFolder() + "/HKEY_CURRENT_USER.hive")
                    .contains("value \"COMPort\" REG_SZ \"2%00\""));
}

TEST_F(CommandLineSettingsTest, RefusedValuesEndWithStatusOneAndTheReason) {
    const struct {
        QStringList arguments;
        int status;
        QString error;
    } cases[] = {
        {args({"--set", "tap.speed", "9600"}), 1,
         "tamsel-quorvane: tap.speed: use 300, 1200 or 2400\n"},
        {args({"--set", "channel", "sms"}), 1, "tamsel-quorvane: channel: set sms.number first\n"},
        {args({"--set", "com-port", ""}), 1,
         "tamsel-quorvane: com-port: Modem COM Port cannot be blank.\n"},
        {args({"--set", "retries", "11"}), 1,
         "tamsel-quorvane: retries: a whole number of tries from 0 to 10\n"},
        {args({"--set", "late-limit", "soon"}), 1,
         "tamsel-quorvane: late-limit: a whole number of minutes from 0 to 1440\n"},
        {args({"--get", "modem"}), 1,
         "tamsel-quorvane: --get: no setting \"modem\" (--list-settings names them)\n"},
        {args({"--set", "sms.pin"}), 2,
         "tamsel-quorvane: --set sms.pin needs a VALUE (\"\" to clear it, - to read it from "
         "standard input) (see tamsel-quorvane --help)\n"},
        {args({"--send", "HI", "--channel", "fax"}), 1,
         "tamsel-quorvane: --channel: \"fax\" is not a channel: use tone, tap, sms, wctp or "
         "snpp\n"},
        {args({"--list", "--channel", "tap"}), 2,
         "tamsel-quorvane: --channel goes with --dial-plan and --send only (see "
         "tamsel-quorvane --help)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ProgramRun run = runProgram(c.arguments);
        EXPECT_EQ(run.exitCode, c.status);
        EXPECT_EQ(run.err, c.error);
        EXPECT_EQ(run.out, QString());
    }
    EXPECT_EQ(succeed(args({"--get", "channel"})).out, QStringLiteral("tone\n"));
}

TEST_F(CommandLineSettingsTest, DialPlanShowsEveryWriteOfTheChosenChannel) {
    succeed(args({"--set", "tap.number", "555-1234"}));
    succeed(args({"--set", "tap.pager-id", "123"}));
    succeed(args({"--set", "tap.password", "PW"}));
    succeed(args({"--set", "sms.number", "+15551234567"}));
    succeed(args({"--set", "channel", "tap"}));

    EXPECT_EQ(succeed(args({"--dial-plan", "abc"})).outLines(),
              (QStringList{"AT\\r", "AT\\N0%C0\\r", "ATDT5551234\\r", "\\r", "\\x1bPG1***\\r",
                           "\\x02123\\rABC\\r\\x0317;\\r", "\\x04\\r", "ATH\\r"}));
    EXPECT_EQ(succeed(args({"--dial-plan", "HI $5", "--channel", "sms"})).outLines(),
              (QStringList{"AT\\r", "AT+CPIN?\\r", "AT+CMGF=1\\r", "AT+CSCS=\"IRA\"\\r",
                           "AT+CMGS=\"+15551234567\",145\\r", "HI $5\\x1a"}));
    // The chosen channel's settings are what the plan needs; the password never shows.
    const ProgramRun tone = runProgram(args({"--dial-plan", "HI", "--channel", "tone"}));
    EXPECT_EQ(tone.exitCode, 1);
    EXPECT_TRUE(tone.err.contains(QStringLiteral("Paging Sequence cannot be blank.")));
    // A blank setting of another channel is named with its channel.
    for (const char* command : {"--dial-plan", "--send"}) {
        const ProgramRun snpp = runProgram(args({command, "HI", "--channel", "snpp"}));
        EXPECT_EQ(snpp.exitCode, 1) << command;
        EXPECT_EQ(snpp.err, QStringLiteral("tamsel-quorvane: snpp.host: cannot be blank for the "
                                           "channel snpp. (set it in the Delivery dialog, or "
                                           "with --set snpp.host VALUE)\n"))
            << command;
    }
}

TEST_F(CommandLineSettingsTest, HelpDescribesTheChannelsAndTheSettingsCommands) {
    const QString help = succeed(args({"--help"})).out;
    for (const char* text :
         {"\n  --get KEY", "\n  --set KEY VALUE", "\n  --list-settings", "  --channel CHANNEL",
          "tamsel-quorvane --send \"TEST\" --channel tap", "tamsel-quorvane --set channel tap"})
        EXPECT_TRUE(help.contains(QString::fromLatin1(text))) << text;
}

// Stored settings that cannot be what they claim: a value stored as a
// number is refused by --get with the key named, not printed as raw bytes;
// a port out of range, or secrets other users may read, keep their channel
// from paging, with the reason, rather than being replaced or used.
TEST_F(CommandLineSettingsTest, StoredValuesThatCannotBeTrustedAreRefusedWithTheirKey) {
    {
        Registry registry = Registry::forCurrentUser();
        Registry::Key key{};
        registry.createKey(Registry::Hive::CurrentUser, ProgramIdentity::UserKey,
                           QStringLiteral("Quorvane"), &key);
        registry.setValue(key, QStringLiteral("Channel"), Registry::ValueType::DWord,
                          QByteArray("\x04\x01\x00\x00", 4));
        registry.closeKey(key);
    }
    ProgramRun run = runProgram(args({"--get", "channel"}));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, QString());
    EXPECT_TRUE(run.err.contains(QStringLiteral("channel")) &&
                run.err.contains(QStringLiteral("not text")))
        << run.err.toStdString();

    succeed(args({"--set", "snpp.host", "localhost"}));
    succeed(args({"--set", "snpp.pager-id", "5551234"}));
    succeed(args({"--set", "channel", "snpp"}));
    storeUserValues({{QStringLiteral("SnppPort"), QStringLiteral("99999999999")}});
    run = runProgram(args({"--send", "HI"}));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("snpp.port: the stored value is refused")))
        << run.err.toStdString();

    succeed(args({"--set", "com-port", "1"}));
    succeed(args({"--set", "sms.number", "+15551234567"}));
    succeed(args({"--set", "channel", "sms"}));
    succeed(args({"--set", "sms.pin", "-"}), "1234\n");
    const QString secrets = folders.configFolder() + QStringLiteral("/secrets");
    ASSERT_TRUE(QFile::setPermissions(secrets, QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ReadGroup | QFile::ReadOther));
    run = runProgram(args({"--send", "HI"}));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(secrets + QStringLiteral(" may be read by other users")))
        << run.err.toStdString();
}

// A damaged settings hive is named by the commands that page, never taken
// for settings left blank.
TEST_F(CommandLineSettingsTest, ADamagedHiveIsNamedByTheCommandsThatPage) {
    succeed(args({"--set", "com-port", "1"}));
    const QString hive = folders.configFolder() + QStringLiteral("/HKEY_CURRENT_USER.hive");
    TempFolders::writeFile(hive, "\x01 not a hive\n");
    for (const char* command : {"--dial-plan", "--send"}) {
        const ProgramRun run = runProgram(args({command, "HI"}));
        EXPECT_EQ(run.exitCode, 1) << command;
        EXPECT_TRUE(run.err.contains(hive + QStringLiteral(" is damaged")))
            << command << ": " << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("blank"))) << run.err.toStdString();
    }
}
