#include "editors/frmDelivery.h"
#include "QtPrinters.h"
#include "ScriptedMessageBoxes.h"
#include "SimulatedModemPort.h"
#include "TempFolders.h"
#include "dispatch/ModemDialogue.h"
#include "dispatch/PageDelivery.h"
#include "dispatch/SerialExchange.h"
#include "dispatch/SmsDialogue.h"
#include "dispatch/TapDialogue.h"
#include "platform/Help.h"
#include "platform/QtMousePointer.h"
#include "platform/SystemClock.h"
#include "platform/registry/Registry.h"
#include "settings/SettingKeys.h"
#include "settings/SettingStorage.h"
#include "settings/SettingsState.h"
#include "settings/SettingsStore.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

class TopicHelp final : public Help {
public:
    void ShowContents() override { calls.append(0); }
    void ShowContext(int context) override { calls.append(context); }
    QList<int> calls;
};

// The Delivery dialog over real storage in a private home, its test page
// sent through the real channels on the modem simulator behind COM1.
class DeliveryDialogWorld {
public:
    explicit DeliveryDialogWorld(ModemSimulator::Script script = {})
        : registry(Registry::forCurrentUser()),
          store(settings, registry, folders.programFolder(), boxes), storage(registry, store),
          simulated(std::move(script)), line(simulated.control, clock),
          tap(settings, line, clock, boxes, pointer), sms(settings, line, clock, boxes, pointer),
          tone(settings, noModem, clock, boxes, pointer),
          delivery(settings, tone, {&tap, &sms}, clock) {
        settings.ComPort = QStringLiteral("1");
    }

    frmDelivery& open() {
        dialog = std::make_unique<frmDelivery>(
            nullptr, DeliveryDialogInputs{settings, storage, delivery, boxes, help});
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }
    template <typename T> T* child(const char* name) const {
        T* found = dialog->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* box(const char* name) const { return child<QLineEdit>(name); }
    void click(const char* name) const { child<QPushButton>(name)->click(); }
    void choose(const char* option) const { child<QRadioButton>(option)->setChecked(true); }
    QString stored(const char* key) const {
        return SettingKeys::find(QString::fromLatin1(key))->read(storage);
    }

    TempFolders folders;
    SettingsState settings;
    ScriptedMessageBoxes boxes;
    Registry registry;
    SettingsStore store;
    SettingStorage storage;
    SystemClock clock;
    QtMousePointer pointer;
    SimulatedModemPort simulated;
    SerialExchange line;
    TapDialogue tap;
    SmsDialogue sms;
    TermiosSerialControl noModem{[](int) { return QString(); }, QString()};
    ModemDialogue tone;
    PageDelivery delivery;
    TopicHelp help;
    std::unique_ptr<frmDelivery> dialog;
};

} // namespace

TEST(frmDelivery, ShowsTheChannelSetAndOnlyItsSettingsCanBeEdited) {
    DeliveryDialogWorld world;
    world.settings.Delivery.channel = DeliveryChannel::Tap;
    world.settings.Delivery.tapNumber = QStringLiteral("5551234");
    world.settings.Delivery.tapPassword = QStringLiteral("PW");
    world.settings.Delivery.tapSpeed = 300;
    world.open();

    EXPECT_TRUE(world.child<QRadioButton>("optTap")->isChecked());
    EXPECT_EQ(world.box("txtTapNumber")->text(), QStringLiteral("5551234"));
    EXPECT_EQ(world.box("txtTapPassword")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(world.box("txtSmsPin")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(world.child<QComboBox>("cbxTapSpeed")->currentData().toInt(), 300);
    EXPECT_TRUE(world.child<QGroupBox>("fraTap")->isEnabled());
    EXPECT_FALSE(world.child<QGroupBox>("fraSms")->isEnabled());
    EXPECT_TRUE(world.child<QLabel>("lblPort")->text().contains(QStringLiteral("COM port 1")));
    world.choose("optSms");
    EXPECT_FALSE(world.child<QGroupBox>("fraTap")->isEnabled());
    EXPECT_TRUE(world.child<QGroupBox>("fraSms")->isEnabled());
}

TEST(frmDelivery, OkRefusesWhatTheChannelLacksOrTheSettingKeysRefuse) {
    const struct {
        const char* option;
        const char* box;
        QString value;
        QString text;
        MessageBoxes::Icon icon;
    } cases[] = {
        {"optTap", "txtTapPagerId", QString(), QStringLiteral("Pager ID cannot be blank."),
         MessageBoxes::Icon::Information},
        {"optTap", "txtTapPassword", QStringLiteral("a b"),
         QStringLiteral("Password: the password is at most 6 characters, without blanks"),
         MessageBoxes::Icon::Exclamation},
        {"optSms", "txtSmsNumber", QStringLiteral("555 12"),
         QStringLiteral("Phone number: a phone number: digits, \"+\" and the country code first "
                        "for an international one (3 to 20 digits, no blanks)"),
         MessageBoxes::Icon::Exclamation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        DeliveryDialogWorld world;
        world.settings.Delivery.tapNumber = QStringLiteral("5551234");
        world.settings.Delivery.tapPagerId = QStringLiteral("123");
        frmDelivery& dialog = world.open();
        world.choose(c.option);
        world.box(c.box)->setText(c.value);

        world.click("cmdOK");

        EXPECT_TRUE(world.boxes.showedOne(c.text, c.icon));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), world.box(c.box));
        EXPECT_EQ(world.stored("channel"), QStringLiteral("tone")); // nothing stored
    }
}

TEST(frmDelivery, OkStoresEveryValueThroughTheSettingKeys) {
    DeliveryDialogWorld world;
    frmDelivery& dialog = world.open();
    world.choose("optSms");
    world.box("txtSmsNumber")->setText(QStringLiteral("+15551234567"));
    world.box("txtSmsPin")->setText(QStringLiteral("4321"));

    world.click("cmdOK");

    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(world.boxes.shown().size(), 0);
    EXPECT_EQ(world.stored("channel"), QStringLiteral("sms"));
    EXPECT_EQ(world.stored("sms.number"), QStringLiteral("+15551234567"));
    EXPECT_EQ(world.storage.secret(QStringLiteral("sms.pin")), QStringLiteral("4321"));
    EXPECT_EQ(world.settings.Delivery.channel, DeliveryChannel::Sms);
    EXPECT_EQ(world.settings.Delivery.smsPin, QStringLiteral("4321"));
}

TEST(frmDelivery, TestPagesThroughTheDialogsValuesAndCancelPutsTheStoredOnesBack) {
    ModemSimulator::Script script;
    script.farSide = ModemSimulator::FarSide::TapTerminal;
    DeliveryDialogWorld world(script);
    const DeliverySettings stored = world.settings.Delivery;
    frmDelivery& dialog = world.open();
    world.choose("optTap");
    world.box("txtTapNumber")->setText(QStringLiteral("555-1234"));
    world.box("txtTapPagerId")->setText(QStringLiteral("77"));

    world.click("cmdTest");

    EXPECT_EQ(world.simulated.modem.deliveredPages(), QStringList{QStringLiteral("77: 123")});
    EXPECT_TRUE(world.boxes.showedOne(
        QStringLiteral("Test ended.  If your pager or phone does not show the Message,\r\n click "
                       "the Help Button for what to check."),
        MessageBoxes::Icon::Information));
    EXPECT_TRUE(dialog.isEnabled());
    EXPECT_EQ(world.stored("channel"), QStringLiteral("tone")); // a test stores nothing

    world.click("cmdCancel");

    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(world.settings.Delivery, stored);
}

TEST(frmDelivery, HelpOpensTheTopicOfTheChosenChannel) {
    DeliveryDialogWorld world;
    world.open();
    for (const char* option : {"optTone", "optTap", "optSms"}) {
        world.choose(option);
        world.click("cmdHelp");
    }
    EXPECT_EQ(world.help.calls,
              (QList<int>{Help::DeliveryContext, Help::TapContext, Help::SmsContext}));
}
