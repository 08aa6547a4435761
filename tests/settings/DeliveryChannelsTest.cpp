#include "settings/DeliveryChannels.h"
#include "platform/registry/Registry.h"
#include "settings/DeliverySettings.h"
#include "settings/DeliveryStore.h"
#include "settings/SettingKeys.h"
#include "settings/SettingStorage.h"
#include "settings/SettingsState.h"
#include "settings/SettingsStore.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempFolders.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// A value each setting can be stored with and read back as it is, other
// than the one it has by default: a number its check takes, the switch on,
// a text naming the setting (a whole path, as a file's setting keeps it).
QString sampleOf(const ChannelSetting& setting, const SettingStorage& storage) {
    if (setting.isSwitch())
        return QStringLiteral("on");
    if (!setting.isNumber())
        return QStringLiteral("/sample/") + setting.key;
    const QString usual = setting.valueIn(DeliverySettings{});
    for (int number = 1; number <= 65535; ++number) {
        const QString text = QString::number(number);
        if (text != usual && setting.check(text, storage).isEmpty())
            return text;
    }
    return QString();
}

} // namespace

// Each channel is whole in the table: chosen by its name, with a help topic
// the delivered document holds, named among the choices of "channel", and
// every setting of it a key of its own under the channel's name, secret as
// the table says.
TEST(DeliveryChannelsTest, EveryChannelIsDescribedWhole) {
    const QString help = QString::fromUtf8(
        TempFolders::readFile(QStringLiteral(TQ_SOURCE_RESOURCES_DIR "/help/Lumrik.html")));
    ASSERT_FALSE(help.isEmpty());
    const SettingKey* channelKey = SettingKeys::find(QStringLiteral("channel"));
    ASSERT_NE(channelKey, nullptr);
    QSet<QString> names;
    for (const ChannelDescription& channel : DeliveryChannels::all()) {
        SCOPED_TRACE(channel.name.toStdString());
        EXPECT_FALSE(names.contains(channel.name));
        names.insert(channel.name);
        EXPECT_EQ(DeliveryChannels::fromName(channel.name.toUpper()), channel.channel);
        EXPECT_FALSE(channel.title.isEmpty());
        EXPECT_TRUE(help.contains(QStringLiteral("id=\"%1\"").arg(channel.helpTopic)));
        EXPECT_TRUE(DeliveryChannels::names().contains(channel.name));
        EXPECT_TRUE(
            channelKey->meaning.contains(channel.name + QStringLiteral(" (") + channel.way));
        for (const ChannelSetting& setting : channel.settings) {
            SCOPED_TRACE(setting.key.toStdString());
            EXPECT_TRUE(setting.key.startsWith(channel.name + u'.'));
            EXPECT_EQ(DeliveryChannels::setting(setting.key), &setting);
            const SettingKey* key = SettingKeys::find(setting.key);
            ASSERT_NE(key, nullptr);
            EXPECT_EQ(key->isSecret(), setting.secret);
            EXPECT_EQ(key->meaning, setting.meaning);
        }
        for (const QString& borrowed : channel.alsoUses)
            EXPECT_NE(DeliveryChannels::setting(borrowed), nullptr) << borrowed.toStdString();
    }
}

// Every channel setting has a field of its own in the delivery settings, is
// stored under its own key by the Delivery dialog's OK and read back by the
// load at start.
TEST(DeliveryChannelsTest, EachSettingHasAFieldOfItsOwnAndIsStoredUnderItsKey) {
    TempFolders folders;
    SettingsState state;
    ScriptedMessageBoxes boxes;
    Registry registry = Registry::forCurrentUser();
    SettingsStore store(state, registry, folders.programFolder(), boxes);
    SettingStorage& storage = store.storage();

    QList<const ChannelSetting*> every;
    for (const ChannelDescription& channel : DeliveryChannels::all())
        for (const ChannelSetting& setting : channel.settings)
            every.append(&setting);
    const DeliverySettings usual;
    DeliverySettings all = usual;
    for (const ChannelSetting* setting : every) {
        SCOPED_TRACE(setting->key.toStdString());
        const QString sample = sampleOf(*setting, storage);
        ASSERT_FALSE(sample.isEmpty());
        DeliverySettings one = usual;
        setting->setIn(one, sample);
        EXPECT_EQ(setting->valueIn(one), sample);
        for (const ChannelSetting* other : every) {
            if (other != setting) {
                EXPECT_EQ(other->valueIn(one), other->valueIn(usual)) << other->key.toStdString();
            }
        }
        setting->setIn(all, sample);
    }
    all.channel = DeliveryChannel::Snpp;

    ASSERT_EQ(DeliveryStore::save(storage, all), QString());
    for (const ChannelSetting* setting : every)
        EXPECT_EQ(SettingKeys::find(setting->key)->read(storage), setting->valueIn(all))
            << setting->key.toStdString();
    EXPECT_EQ(DeliveryStore::load(storage), all);
}
