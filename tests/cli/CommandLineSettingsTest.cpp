#include "platform/registry/Registry.h"
#include "tests/cli/ProgramRun.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolders.h"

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
    succeed(args({"--set", "tap.number", "5551234"}));
    succeed(args({"--set", "tap.pager-id", "123"}));
    EXPECT_EQ(succeed(args({"--set", "channel", "tap"})).out, QStringLiteral("channel = tap\n"));
    // A secret from standard input, kept out of the process list and never shown.
    EXPECT_EQ(succeed(args({"--set", "tap.password", "-"}), "S3cret\n").out,
              QStringLiteral("tap.password = ***\n"));

    EXPECT_EQ(succeed(args({"--get", "tap.number"})).out, QStringLiteral("5551234\n"));
    EXPECT_EQ(succeed(args({"--get", "tap.password"})).out, QStringLiteral("***\n"));
    EXPECT_EQ(succeed(args({"--get", "tap.speed"})).out, QStringLiteral("1200\n"));
    const ProgramRun list = succeed(args({"--list-settings"}));
    for (const char* line : {"com-port = 2", "channel = tap", "tap.number = 5551234",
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
         "tamsel-quorvane: --channel: \"fax\" is not a channel: use tone, tap, sms, wctp, "
         "snpp or mail\n"},
        {args({"--list", "--channel", "tap"}), 2,
         "tamsel-quorvane: --channel goes with --dial-plan and --send and --add-recipient only "
         "(see "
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
    succeed(args({"--set", "tap.number", "5551234"}));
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
    // With a PIN set, the step that enters it when the SIM asks, the PIN as ***.
    succeed(args({"--set", "sms.pin", "4321"}));
    const ProgramRun withPin = succeed(args({"--dial-plan", "HI $5", "--channel", "sms"}));
    EXPECT_EQ(withPin.outLines(),
              (QStringList{"AT\\r", "AT+CPIN?\\r", "AT+CPIN=\"***\"\\r", "AT+CMGF=1\\r",
                           "AT+CSCS=\"IRA\"\\r", "AT+CMGS=\"+15551234567\",145\\r", "HI $5\\x1a"}));
    EXPECT_FALSE(withPin.out.contains(QStringLiteral("4321")));
    // Mail: the mail program's command line, then the mail as it reads it.
    succeed(args({"--set", "mail.address", "5551234@gateway.example"}));
    succeed(args({"--set", "mail.subject", "Pager"}));
    EXPECT_EQ(succeed(args({"--dial-plan", "CALL 5", "--channel", "mail"})).out,
              QStringLiteral("/usr/sbin/sendmail -t -oi\nTo: 5551234@gateway.example\n"
                             "Subject: Pager\nMIME-Version: 1.0\n"
                             "Content-Type: text/plain; charset=UTF-8\n\nCALL 5\n"));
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

// Which device stands behind a COM port is a setting like the others, kept in
// the machine's port map in the form a user writes by hand; what the user
// wrote there stays when the program writes the hive.
TEST_F(CommandLineSettingsTest, PortMapIsSetLikeAnySettingAndKeepsWhatTheUserWrote) {
    const QString hive = folders.configFolder() + QStringLiteral("/HKEY_LOCAL_MACHINE.hive");
    const QString simulator = folders.root() + QStringLiteral("/modem");
    const QByteArray handWritten = "value \"" + simulator.toUtf8() + "\" REG_SZ \"COM1%00\"";
    TempFolders::writeFile(hive, "tamsel-quorvane-hive 1\n"
                                 "key \"HARDWARE\\DEVICEMAP\\SERIALCOMM\" class \"\"\n" +
                                     handWritten + "\nend\n");
    EXPECT_EQ(succeed(args({"--get", "port-map.COM1"})).out, simulator + u'\n');
    EXPECT_EQ(succeed(args({"--get", "port-map.COM2"})).out, QStringLiteral("/dev/ttyS1\n"));

    // The program writes the machine's hive for its autostart key: the map stays.
    succeed(args({"--set", "launch-with-window", "on"}));
    EXPECT_TRUE(TempFolders::readFile(hive).contains(handWritten));

    // Set as it is written by hand, beside what is there.
    EXPECT_EQ(succeed(args({"--set", "port-map.COM3", "/dev/ttyACM0"})).out,
              QStringLiteral("port-map.COM3 = /dev/ttyACM0\n"));
    EXPECT_TRUE(TempFolders::readFile(hive).contains(handWritten));
    EXPECT_TRUE(TempFolders::readFile(hive).contains("value \"/dev/ttyACM0\" REG_SZ \"COM3%00\""));
    // Another device behind a port takes the first one's place; empty gives it back.
    succeed(args({"--set", "port-map.COM1", "/dev/ttyUSB0"}));
    succeed(args({"--set", "port-map.COM3", ""}));
    EXPECT_FALSE(TempFolders::readFile(hive).contains(simulator.toUtf8()));
    EXPECT_FALSE(TempFolders::readFile(hive).contains("COM3"));
    const QString listed = succeed(args({"--list-settings"})).out;
    EXPECT_TRUE(listed.contains(QStringLiteral("\nport-map.COM1 = /dev/ttyUSB0\n")));
    EXPECT_TRUE(listed.contains(QStringLiteral("\nport-map.COM3 = /dev/ttyS2\n")));

    // A page goes to the device the map names.
    storeMixedMessageSettings(folders);
    const ProgramRun send = runProgram(args({"--send", "HI"}));
    EXPECT_EQ(send.exitCode, 1);
    EXPECT_TRUE(send.err.contains(QStringLiteral("through COM1 (/dev/ttyUSB0)")))
        << send.err.toStdString();

    // Only a whole path of printable text stands behind a port.
    for (const char* refused : {"modem", "dev/ttyS0", "/dev/tty\nS0", "/dev/tty\x1bS0"}) {
        const ProgramRun run = runProgram(args({"--set", "port-map.COM2", refused}));
        EXPECT_EQ(run.exitCode, 1) << refused;
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("tamsel-quorvane: port-map.COM2: the "
                                                      "device is a whole path")))
            << run.err.toStdString();
    }
    EXPECT_EQ(runProgram(args({"--set", "port-map.COM0", "/dev/ttyS0"})).exitCode, 1);
    EXPECT_FALSE(TempFolders::readFile(hive).contains("COM2"));
}

// A value from standard input is one line: more lines or a NUL are refused
// with the reason, never cut down to what comes first; one line end is fine.
TEST_F(CommandLineSettingsTest, ValueFromStandardInputIsOneLineOrRefused) {
    const struct {
        const char* what;
        QByteArray input;
        QString error; // empty: stored as "SECRET"
    } cases[] = {
        {"one line", "SECRET\n", {}},
        {"no line end", "SECRET", {}},
        {"CR LF", "SECRET\r\n", {}},
        {"two lines", "SECRET\nOTHER\n",
         "tamsel-quorvane: tap.password: standard input holds more than one line; a value is one "
         "line\n"},
        {"an empty second line", "SECRET\n\n",
         "tamsel-quorvane: tap.password: standard input holds more than one line; a value is one "
         "line\n"},
        {"a NUL", QByteArray("SEC\0RET\n", 8),
         "tamsel-quorvane: tap.password: standard input holds a NUL character; a value is one "
         "line of text\n"},
        {"endless", QByteArray(100 * 1024, 'A'),
         "tamsel-quorvane: tap.password: standard input holds more than 64 KiB; a value is one "
         "line\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        succeed(args({"--set", "tap.password", ""}));
        const ProgramRun run = withInput(args({"--set", "tap.password", "-"}), c.input);
        if (c.error.isEmpty()) {
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_EQ(run.out, QStringLiteral("tap.password = ***\n"));
            EXPECT_TRUE(
                TempFolders::readFile(folders.configFolder() + "/secrets").contains("=SECRET\n"));
        } else {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err, c.error);
            EXPECT_EQ(run.out, QString());
            EXPECT_EQ(succeed(args({"--get", "tap.password"})).out, QStringLiteral("\n"));
        }
    }
}

// A paging sequence goes to the modem as one command line: a carriage return
// or an escape in it is refused, and nothing raw is ever printed back.
TEST_F(CommandLineSettingsTest, APagingSequenceWithControlCharactersIsRefused) {
    const struct {
        QString value;
        QString shown;
        int at;
    } cases[] = {
        {QStringLiteral("ATDT1<M>\rATZ"), QStringLiteral("\\r"), 9},
        {QStringLiteral("AT\x1b[2JDT1<M>"), QStringLiteral("\\x1b"), 3},
        {QStringLiteral("ATDT1<M>\n"), QStringLiteral("\\x0a"), 9},
        {QStringLiteral("ATDT\t1<M>"), QStringLiteral("\\x09"), 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        for (const bool fromInput : {false, true}) {
            if (fromInput && c.value.endsWith(u'\n'))
                continue; // one line end of standard input is no part of the value
            const ProgramRun run =
                fromInput ? withInput(args({"--set", "paging-sequence", "-"}), c.value.toLatin1())
                          : runProgram(QStringList{QStringLiteral("--set"),
                                                   QStringLiteral("paging-sequence"), c.value});
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err, QStringLiteral("tamsel-quorvane: paging-sequence: the paging "
                                              "sequence holds a control character (%1 at "
                                              "character %2); a modem command is one line of "
                                              "printable characters\n")
                                   .arg(c.shown)
                                   .arg(c.at));
            EXPECT_EQ(run.out, QString());
            EXPECT_FALSE(run.err.contains(u'\x1b') || run.err.contains(u'\r'));
        }
    }
    EXPECT_EQ(succeed(args({"--set", "paging-sequence", "ATDT1<M>"})).out,
              QStringLiteral("paging-sequence = ATDT1<M>\n"));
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
