#include "settings/SettingKeys.h"
#include "QtPrinters.h"
#include "ScriptedMessageBoxes.h"
#include "TempFolders.h"
#include "platform/registry/Registry.h"
#include "settings/DeliveryStore.h"
#include "settings/SettingStorage.h"
#include "settings/SettingsCheck.h"
#include "settings/SettingsState.h"
#include "settings/SettingsStore.h"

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
          m_storage(m_registry, m_store) {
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
    SettingStorage m_storage;
};

} // namespace

TEST_F(SettingKeysTest, TheTableHoldsTheOldSettingsTheChannelsAndTheScheduleRules) {
    QStringList names;
    for (const SettingKey& setting : SettingKeys::all()) {
        names.append(setting.name);
        EXPECT_FALSE(setting.meaning.isEmpty()) << setting.name.toStdString();
    }
    EXPECT_EQ(names, (QStringList{"com-port", "paging-sequence", "launch-with-window", "unattended",
                                  "channel", "tap.number", "tap.pager-id", "tap.password",
                                  "tap.speed", "sms.number", "sms.pin", "wctp.url", "wctp.sender",
                                  "wctp.recipient", "wctp.security-code", "wctp.ca-file",
                                  "wctp.allow-plain-http", "wctp.timeout", "snpp.host", "snpp.port",
                                  "snpp.pager-id", "late-limit", "retries", "retry-minutes",
                                  "wake-for-next-page"}));
}

TEST_F(SettingKeysTest, ValuesAreCheckedAsTheDialogsCheckThem) {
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
        {"channel", "fax", "use tone, tap, sms, wctp or snpp"},
        {"channel", "tone", {}},
        {"tap.number", "1 (800) 555-1234,,9", {}},
        {"tap.number", "555;ATH",
         "a number to dial: digits, * # , W P T ! @ and, for reading, "
         "blanks, dashes and brackets (at most 40)"},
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

    // LoadSettings reads them into the settings state.
    m_store.LoadSettings();
    const DeliverySettings& delivery = m_state.Delivery;
    EXPECT_EQ(delivery.channel, DeliveryChannel::Sms);
    EXPECT_EQ(delivery.tapPassword, QStringLiteral("Pw-12"));
    EXPECT_EQ(delivery.tapSpeed, 300);
    EXPECT_EQ(delivery.smsPin, QStringLiteral("4321"));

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
    ASSERT_EQ(DeliveryStore::save(m_storage, saved), QString());
    m_store.LoadSettings();
    EXPECT_EQ(m_state.Delivery, saved);
}

TEST_F(SettingKeysTest, EachChannelNeedsItsOwnSettingsToPage) {
    SettingsState settings;
    settings.ComPort = QStringLiteral("1");
    settings.Delivery.channel = DeliveryChannel::Tap;
    EXPECT_EQ(SettingsCheck::missing(settings),
              (QStringList{QStringLiteral("tap.number"), QStringLiteral("tap.pager-id")}));
    settings.Delivery.tapNumber = QStringLiteral("5551234");
    settings.Delivery.tapPagerId = QStringLiteral("1");
    EXPECT_TRUE(SettingsCheck::missing(settings).isEmpty());
    settings.Delivery.channel = DeliveryChannel::Sms;
    EXPECT_EQ(SettingsCheck::missingText(SettingsCheck::missing(settings)),
              QStringLiteral("sms.number (the phone number for text messages) is blank"));
}
