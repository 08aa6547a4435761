#include "settings/SettingKeys.h"
#include "platform/registry/Registry.h"
#include "settings/DeliveryStore.h"
#include "settings/SettingStorage.h"
#include "settings/SettingsCheck.h"
#include "settings/SettingsState.h"
#include "settings/SettingsStore.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempFolders.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The settings' storage in a private home, as the command line reaches it.
class SettingKeysTest : public ::testing::Test {
protected:
    SettingKeysTest()
        : m_registry(Registry::forCurrentUser()),
          m_store(m_state, m_registry, m_folders.programFolder(), m_boxes),
          m_storage(m_store.storage()) {
        m_state.ExePath = QStringLiteral("/usr/bin/tamsel-quorvane");
    }

    const SettingKey& key(const char* name) const {
        const SettingKey* found = SettingKeys::find(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    QString check(const char* name, const QString& value) const {
        return key(name).check(value, m_storage);
    }
    void set(const char* name, const QString& value) {
        ASSERT_EQ(check(name, value), QString()) << name;
        ASSERT_EQ(key(name).write(m_storage, value), QString()) << name;
    }
    QString hive() const {
        return QString::fromUtf8(TempFolders::readFile(m_folders.configFolder() +
                                                       QStringLiteral("/HKEY_CURRENT_USER.hive")));
    }

    TempFolders m_folders;
    SettingsState m_state;
    ScriptedMessageBoxes m_boxes;
    Registry m_registry;
    SettingsStore m_store;
    SettingStorage& m_storage;
};

} // namespace

// Every key is found by its name and says what it means; the old settings,
// each channel's and the schedule's rules are all there, and --list-settings
// shows the keys of a group (the name before the dot) together, the choice of
// channel before the channels' own.
TEST_F(SettingKeysTest, TheTableHoldsTheOldSettingsTheChannelsAndTheScheduleRules) {
    QStringList names;
    for (const SettingKey& setting : SettingKeys::all()) {
        EXPECT_FALSE(names.contains(setting.name)) << "twice: " << setting.name.toStdString();
        names.append(setting.name);
        EXPECT_FALSE(setting.meaning.isEmpty()) << setting.name.toStdString();
        EXPECT_EQ(SettingKeys::find(setting.name), &setting) << setting.name.toStdString();
    }
    EXPECT_EQ(SettingKeys::find(QStringLiteral("no-such-key")), nullptr);
    QStringList expected{"com-port",
                         "paging-sequence",
                         "launch-with-window",
                         "unattended",
                         "channel",
                         "tap.number",
                         "tap.pager-id",
                         "tap.password",
                         "tap.speed",
                         "sms.number",
                         "sms.pin",
                         "wctp.url",
                         "wctp.sender",
                         "wctp.recipient",
                         "wctp.security-code",
                         "wctp.ca-file",
                         "wctp.allow-plain-http",
                         "wctp.timeout",
                         "snpp.host",
                         "snpp.port",
                         "snpp.pager-id",
                         "mail.address",
                         "mail.sendmail",
                         "mail.from",
                         "mail.subject",
                         "mail.timeout",
                         "late-limit",
                         "retries",
                         "retry-minutes",
                         "wake-for-next-page"};
    for (int com = 1; com <= 9; ++com)
        expected.append(QStringLiteral("port-map.COM%1").arg(com));
    for (const QString& name : expected)
        EXPECT_TRUE(names.contains(name)) << name.toStdString() << " is missing";

    QStringList groupsSeen;
    for (const QString& name : names) {
        if (!name.contains(u'.'))
            continue;
        const QString group = name.section(u'.', 0, 0);
        if (!groupsSeen.isEmpty() && groupsSeen.constLast() == group)
            continue;
        EXPECT_FALSE(groupsSeen.contains(group))
            << name.toStdString() << " is apart from its group";
        groupsSeen.append(group);
        if (group != QStringLiteral("port-map")) {
            EXPECT_LT(names.indexOf(QStringLiteral("channel")), names.indexOf(name))
                << name.toStdString();
        }
    }
}

TEST_F(SettingKeysTest, ValuesAreCheckedAsTheDialogsCheckThem) {
    // Nothing but local@domain can stand in a mail's To line: no second
    // recipient, header line or option.
    const QString MailAddressForm = QStringLiteral(
        "the pager's mail address is a mail address such as 5551234@gateway.example: letters, "
        "digits and . _ + = - before the @ (not - or . first), a domain name after it, without "
        "blanks or control characters");
    const struct {
        const char* key;
        QString value;
        QString problem; // empty: taken
    } cases[] = {
        {"com-port", "3", {}},
        {"com-port", "0", "the COM port is one digit, 1 to 9"},
        {"com-port", "", "Modem COM Port cannot be blank."},
        {"paging-sequence", "ATDT555<M>", {}},
        {"paging-sequence", "ATDT555<m>",
         "Invalid Paging Sequence. Please enter again. (it needs \"<M>\" where the message goes)"},
        {"paging-sequence", "", "Paging Sequence cannot be blank."},
        {"paging-sequence", QString(253, u'1') + "<M>",
         "the paging sequence holds at most 255 characters"},
        {"launch-with-window", "on", {}},
        {"unattended", "0", {}},
        {"unattended", "maybe", "use on or off"},
        {"channel", "sms", "set sms.number first"},
        {"channel", "fax", "use tone, tap, sms, wctp, snpp or mail"},
        {"channel", "tone", {}},
        {"tap.number", "18005551234,,9", {}},
        {"tap.number", "*70,9,5551234#", {}},
        {"tap.number", "555;ATH",
         "a number to dial: digits, * and #, and , for a pause (at most 40; no blanks or "
         "dashes)"},
        {"tap.number", "555-1234",
         "a number to dial: digits, * and #, and , for a pause (at most 40; no blanks or "
         "dashes)"},
        {"tap.number", "1 (800) 5551234",
         "a number to dial: digits, * and #, and , for a pause (at most 40; no blanks or "
         "dashes)"},
        {"port-map.COM3", "/dev/ttyACM0", {}},
        {"port-map.COM3", "", {}},
        {"port-map.COM3", "ttyACM0",
         "the device is a whole path such as /dev/ttyACM0, without control characters (at "
         "most 255); empty for the usual device"},
        {"port-map.COM3", "/dev/tty\tACM0",
         "the device is a whole path such as /dev/ttyACM0, without control characters (at "
         "most 255); empty for the usual device"},
        {"tap.pager-id", "A12345", {}},
        {"tap.pager-id", "12 34", "the pager ID is 1 to 16 letters and digits"},
        {"tap.password", "", {}},
        {"tap.password", "ab1!x9", {}},
        {"tap.password", "toolong", "the password is at most 6 characters, without blanks"},
        {"tap.speed", "2400", {}},
        {"tap.speed", "9600", "use 300, 1200 or 2400"},
        {"sms.number", "+15551234567", {}},
        {"sms.number", "0770 090",
         "a phone number: digits, \"+\" and the country code first for "
         "an international one (3 to 20 digits, no blanks)"},
        {"sms.pin", "0000", {}},
        {"sms.pin", "12", "the PIN is 4 to 8 digits"},
        {"channel", "wctp", "set wctp.url and wctp.sender and wctp.recipient first"},
        {"channel", "snpp", "set snpp.host and snpp.pager-id first"},
        {"wctp.url", "https://wctp.example.com:8443/wctp?account=7", {}},
        {"wctp.url", "http://wctp.example.com/wctp",
         "a plain http:// address sends the message and the security code unencrypted: use "
         "https://, or allow plain http (wctp.allow-plain-http) first"},
        {"wctp.url", "https://pager:S3cret@wctp.example.com/wctp",
         "put no user name or password in the address; the carrier's security code goes in "
         "wctp.security-code"},
        {"wctp.url", "ftp://wctp.example.com/wctp",
         "the carrier's WCTP address: https://, the server's name and the path, e.g. "
         "https://wctp.example.com/wctp"},
        {"wctp.url", "wctp.example.com/wctp",
         "the carrier's WCTP address: https://, the server's name and the path, e.g. "
         "https://wctp.example.com/wctp"},
        {"wctp.sender", "pager-desk@example.com", {}},
        {"wctp.recipient", "5551234\r\nX",
         "the recipient ID is at most 128 characters, without control characters"},
        {"wctp.security-code", "pass word!", {}},
        {"wctp.security-code", QString(65, u'x'),
         "the security code is at most 64 characters, without control characters"},
        {"wctp.ca-file", "", {}},
        {"wctp.ca-file", "/nonexistent/carrier-ca.pem",
         "/nonexistent/carrier-ca.pem: no such file can be read"},
        {"wctp.allow-plain-http", "off", {}},
        {"wctp.timeout", "1", {}},
        {"wctp.timeout", "0", "a whole number of seconds from 1 to 300"},
        {"snpp.host", "snpp.example.com", {}},
        {"snpp.host", "::1", {}},
        {"snpp.host", "snpp example",
         "a host name (letters, digits, dots and dashes) or an IP address"},
        {"snpp.port", "444", {}},
        {"snpp.port", "70000", "a TCP port, 1 to 65535"},
        {"snpp.pager-id", "5551234", {}},
        {"snpp.pager-id", "555 1234", "the pager ID is 1 to 64 characters, without blanks"},
        {"channel", "mail", "set mail.address first"},
        {"mail.address", "5551234@gateway.example", {}},
        {"mail.address", "pager.desk+7@mail-gw.example.com", {}},
        {"mail.address", "5551234@gateway.example\nBcc: all@example.com", MailAddressForm},
        {"mail.address", "5551234@gateway.example\r", MailAddressForm},
        {"mail.address", "-oQ/tmp@gateway.example", MailAddressForm},
        {"mail.address", ".5551234@gateway.example", MailAddressForm},
        {"mail.address", "5551234@gateway.example,boss@example.com", MailAddressForm},
        {"mail.address", "Pager <5551234@gateway.example>", MailAddressForm},
        {"mail.address", "5551234", MailAddressForm},
        {"mail.address", "5551234@-gateway.example", MailAddressForm},
        {"mail.address", "5551234@gateway..example", MailAddressForm},
        {"mail.address", "jürgen@gateway.example", MailAddressForm},
        {"mail.from", "", {}},
        {"mail.from", "desk@example.com", {}},
        {"mail.from", "desk@example.com\nBcc: all@example.com",
         "the sender's address is a mail address such as 5551234@gateway.example: letters, "
         "digits and . _ + = - before the @ (not - or . first), a domain name after it, without "
         "blanks or control characters"},
        {"mail.subject", "", {}},
        {"mail.subject", "Pager: CALL ME", {}},
        {"mail.subject", "Page\r\nBcc: all@example.com",
         "the subject is at most 100 characters, without control characters"},
        {"mail.subject", QString(101, u'x'),
         "the subject is at most 100 characters, without control characters"},
        {"mail.sendmail", "", {}},
        {"mail.sendmail", "/usr/bin/msmtp", {}},
        {"mail.sendmail", "sendmail",
         "the mail program is a whole path such as /usr/sbin/sendmail, without control "
         "characters (at most 255); empty for /usr/sbin/sendmail"},
        {"mail.sendmail", "/usr/sbin/sendmail\n",
         "the mail program is a whole path such as /usr/sbin/sendmail, without control "
         "characters (at most 255); empty for /usr/sbin/sendmail"},
        {"mail.timeout", "30", {}},
        {"mail.timeout", "0", "a whole number of seconds from 1 to 300"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check(c.key, c.value), c.problem) << c.key << " " << c.value.toStdString();
}

TEST_F(SettingKeysTest, AChannelIsChosenOnlyWithWhatItNeedsAndKeepsIt) {
    EXPECT_EQ(check("channel", "tap"), QStringLiteral("set tap.number and tap.pager-id first"));
    set("tap.number", QStringLiteral("5551234"));
    set("tap.pager-id", QStringLiteral("123"));
    set("channel", QStringLiteral("TAP"));
    EXPECT_EQ(key("channel").read(m_storage), QStringLiteral("tap"));
    // While it is chosen, what it needs cannot be cleared; what it does not need can.
    EXPECT_EQ(check("tap.number", QString()),
              QStringLiteral("cannot be blank while the channel is tap"));
    EXPECT_EQ(check("sms.number", QString()), QString());
}

TEST_F(SettingKeysTest, EveryKeyReadsBackWhatWasWrittenAndSecretsStayInTheirPrivateFile) {
    const struct {
        const char* key;
        QString written;
        QString read;
    } cases[] = {
        {"com-port", "2", "2"},
        {"paging-sequence", "ATDT1<M>", "ATDT1<M>"},
        {"launch-with-window", "yes", "on"},
        {"unattended", "on", "on"},
        {"tap.number", "5551234", "5551234"},
        {"tap.pager-id", "123", "123"},
        {"tap.password", "Pw-12", "Pw-12"},
        {"tap.speed", "300", "300"},
        {"sms.number", "+4477009", "+4477009"},
        {"sms.pin", "4321", "4321"},
        {"channel", "sms", "sms"},
        {"wctp.allow-plain-http", "yes", "on"},
        {"wctp.url", " http://wctp.example.com/wctp ", "http://wctp.example.com/wctp"},
        {"wctp.sender", "desk", "desk"},
        {"wctp.recipient", "5551234", "5551234"},
        {"wctp.security-code", "C0de 7", "C0de 7"},
        {"wctp.timeout", "12", "12"},
        {"snpp.host", "snpp.example.com", "snpp.example.com"},
        {"snpp.port", "10444", "10444"},
        {"snpp.pager-id", "77", "77"},
        {"mail.address", "5551234@gateway.example", "5551234@gateway.example"},
        {"mail.sendmail", "/usr/bin/msmtp", "/usr/bin/msmtp"},
        {"mail.from", "desk@example.com", "desk@example.com"},
        {"mail.subject", "Pager", "Pager"},
        {"mail.timeout", "9", "9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        set(c.key, c.written);
        EXPECT_EQ(key(c.key).read(m_storage), c.read);
    }
    EXPECT_TRUE(QFileInfo::exists(m_folders.autostartFolder() + "/tamsel-quorvane.desktop"));
    EXPECT_EQ(key("sms.pin").shown(QStringLiteral("4321")), QStringLiteral("***"));
    EXPECT_EQ(key("sms.pin").shown(QString()), QString());
    EXPECT_EQ(key("sms.number").shown(QStringLiteral("+4477009")), QStringLiteral("+4477009"));

    // The secrets are in a file only the user may read, and nowhere in the hive.
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(m_storage.secretsPath()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_FALSE(hive().contains(QStringLiteral("Pw-12")));
    EXPECT_FALSE(hive().contains(QStringLiteral("4321")));
    EXPECT_FALSE(hive().contains(QStringLiteral("C0de 7")));

    // LoadSettings reads them into the settings state.
    m_store.LoadSettings();
    const DeliverySettings& delivery = m_state.Delivery;
    EXPECT_EQ(delivery.channel, DeliveryChannel::Sms);
    EXPECT_EQ(delivery.tapPassword, QStringLiteral("Pw-12"));
    EXPECT_EQ(delivery.tapSpeed, 300);
    EXPECT_EQ(delivery.smsPin, QStringLiteral("4321"));
    EXPECT_EQ(delivery.wctpUrl, QStringLiteral("http://wctp.example.com/wctp"));
    EXPECT_TRUE(delivery.wctpAllowPlainHttp);
    EXPECT_EQ(delivery.wctpSecurityCode, QStringLiteral("C0de 7"));
    EXPECT_EQ(delivery.wctpTimeout, 12);
    EXPECT_EQ(delivery.snppPort, 10444);
    EXPECT_EQ(delivery.snppPagerId, QStringLiteral("77"));
    EXPECT_EQ(delivery.mailAddress, QStringLiteral("5551234@gateway.example"));
    EXPECT_EQ(delivery.mailSendmail, QStringLiteral("/usr/bin/msmtp"));
    EXPECT_EQ(delivery.mailTimeout, 9);

    // A cleared secret leaves the file.
    set("sms.pin", QString());
    EXPECT_EQ(key("sms.pin").read(m_storage), QString());
    EXPECT_FALSE(TempFolders::readFile(m_storage.secretsPath()).contains("4321"));
}

TEST_F(SettingKeysTest, FirstStartReadsTheDefaultsAndStoresNothingOfTheChannels) {
    m_store.LoadSettings();
    EXPECT_EQ(m_state.Delivery, DeliverySettings{});
    EXPECT_FALSE(hive().contains(QStringLiteral("Channel")));
    EXPECT_FALSE(QFileInfo::exists(m_storage.secretsPath()));

    // The Delivery dialog's OK stores them all; they load as they were saved.
    DeliverySettings saved;
    saved.channel = DeliveryChannel::Tap;
    saved.tapNumber = QStringLiteral("5551234");
    saved.tapPagerId = QStringLiteral("77");
    saved.tapPassword = QStringLiteral("X");
    saved.tapSpeed = 2400;
    saved.smsNumber = QStringLiteral("+15550000");
    saved.wctpUrl = QStringLiteral("https://wctp.example.com/wctp");
    saved.wctpSender = QStringLiteral("desk");
    saved.wctpRecipient = QStringLiteral("5551234");
    saved.wctpSecurityCode = QStringLiteral("Code");
    saved.wctpCaFile = QStringLiteral("/etc/ssl/certs/carrier.pem");
    saved.wctpTimeout = 45;
    saved.snppHost = QStringLiteral("snpp.example.com");
    saved.snppPort = 7777;
    saved.snppPagerId = QStringLiteral("88");
    saved.mailAddress = QStringLiteral("5551234@gateway.example");
    saved.mailSendmail = QStringLiteral("/usr/bin/msmtp");
    saved.mailFrom = QStringLiteral("desk@example.com");
    saved.mailSubject = QStringLiteral("Pager");
    saved.mailTimeout = 20;
    ASSERT_EQ(DeliveryStore::save(m_storage, saved), QString());
    m_store.LoadSettings();
    EXPECT_EQ(m_state.Delivery, saved);
}

// Plain http to the carrier's WCTP server is the user's choice, made before
// an http:// address is taken and looked at again when the channel is
// chosen; a CA file must hold a certificate and is kept by its whole path.
TEST_F(SettingKeysTest, PlainHttpToTheCarriersServerIsTheUsersChoice) {
    set("wctp.allow-plain-http", QStringLiteral("on"));
    set("wctp.url", QStringLiteral("http://wctp.example.com/wctp"));
    set("wctp.sender", QStringLiteral("desk"));
    set("wctp.recipient", QStringLiteral("5551234"));
    set("channel", QStringLiteral("wctp"));
    EXPECT_EQ(check("wctp.url", QString()),
              QStringLiteral("cannot be blank while the channel is wctp"));
    set("wctp.allow-plain-http", QStringLiteral("off"));
    EXPECT_EQ(check("channel", QStringLiteral("wctp")),
              QStringLiteral("a plain http:// address sends the message and the security code "
                             "unencrypted: use https://, or allow plain http "
                             "(wctp.allow-plain-http) first"));

    const QString folder = m_folders.root();
    TempFolders::writeFile(folder + QStringLiteral("/notes.txt"), "not a certificate\n");
    EXPECT_EQ(check("wctp.ca-file", folder + QStringLiteral("/notes.txt")),
              folder + QStringLiteral("/notes.txt holds no certificate in PEM form "
                                      "(-----BEGIN CERTIFICATE-----)"));
    TempFolders::writeFile(folder + QStringLiteral("/carrier.pem"),
                           "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n");
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder);
    set("wctp.ca-file", QStringLiteral("carrier.pem"));
    QDir::setCurrent(before);
    EXPECT_EQ(key("wctp.ca-file").read(m_storage), folder + QStringLiteral("/carrier.pem"));
    EXPECT_EQ(key("wctp.security-code").shown(QStringLiteral("C0de")), QStringLiteral("***"));
}

// The secrets file as another editor or a mishap leaves it: CR LF lines are
// read as the lines they are; a file others may read, or a damaged one, is
// named and keeps the channels that log in with a secret from paging.
TEST_F(SettingKeysTest, SecretsAreReadWithAnyLineEndAndRefusedWhenOthersMayReadThem) {
    set("sms.number", QStringLiteral("+15551234567"));
    set("channel", QStringLiteral("sms"));
    const QString path = m_storage.secretsPath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    const auto writeSecrets = [&path](const QByteArray& bytes, QFile::Permissions mode) {
        TempFolders::writeFile(path, bytes);
        QFile::setPermissions(path, mode);
    };
    const QFile::Permissions own = QFile::ReadOwner | QFile::WriteOwner;

    writeSecrets("sms.pin=1234\r\nwctp.security-code=S3CRET\r\n", own);
    EXPECT_EQ(key("sms.pin").read(m_storage), QStringLiteral("1234"));
    EXPECT_EQ(key("wctp.security-code").read(m_storage), QStringLiteral("S3CRET"));
    EXPECT_EQ(m_storage.secretsProblem(), QString());
    EXPECT_EQ(DeliveryStore::load(m_storage).storedProblem, QString());

    writeSecrets("sms.pin=1234\n", own | QFile::ReadGroup | QFile::ReadOther);
    QString problem = DeliveryStore::load(m_storage).storedProblem;
    EXPECT_TRUE(problem.contains(path + QStringLiteral(" may be read by other users")))
        << problem.toStdString();

    writeSecrets(QByteArray("\x00\x13garbage\xff\nsms.pin=1234\n", 23), own);
    problem = DeliveryStore::load(m_storage).storedProblem;
    EXPECT_TRUE(problem.contains(path + QStringLiteral(" is damaged"))) << problem.toStdString();
    EXPECT_EQ(key("sms.pin").read(m_storage), QStringLiteral("1234"));

    // The next change keeps the damaged file aside and writes a sound one.
    set("sms.pin", QStringLiteral("4321"));
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral(".damaged")));
    EXPECT_EQ(m_storage.secretsProblem(), QString());
    EXPECT_EQ(key("sms.pin").read(m_storage), QStringLiteral("4321"));

    // Tone dialing uses no secret and is not held back by the file.
    set("channel", QStringLiteral("tone"));
    writeSecrets("sms.pin=1234\n", own | QFile::ReadOther);
    EXPECT_EQ(DeliveryStore::load(m_storage).storedProblem, QString());
}

// A stored number out of range is named, not replaced by the default.
TEST_F(SettingKeysTest, AStoredNumberOutOfRangeKeepsItsChannelFromPaging) {
    set("snpp.host", QStringLiteral("paging.example.com"));
    set("snpp.pager-id", QStringLiteral("5551234"));
    set("channel", QStringLiteral("snpp"));
    ASSERT_EQ(m_storage.setUserValue(QStringLiteral("SnppPort"), QStringLiteral("99999999999")),
              QString());
    const QString problem = DeliveryStore::load(m_storage).storedProblem;
    EXPECT_TRUE(problem.startsWith(QStringLiteral("snpp.port: the stored value is refused")))
        << problem.toStdString();
}
