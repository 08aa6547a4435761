/*
 * Drives the delivery settings dialog the way a user does, by picking a channel, filling boxes and
 * pressing buttons, and then checks what reached the message boxes, the settings in memory, the
 * storage and the receiving end. A test builds a world, may change its settings, and opens the
 * dialog, which takes its starting values from them. OK is expected to check and store, Test to
 * send a page with the values as they stand and store nothing, and Cancel to leave the settings as
 * they were. Pages go to a simulated modem or to servers on this machine, so the text that arrived
 * can be compared.
 */
#include "editors/frmDelivery.h"
#include "dispatch/ModemDialogue.h"
#include "dispatch/PageDelivery.h"
#include "dispatch/SerialExchange.h"
#include "dispatch/SmsDialogue.h"
#include "dispatch/SnppDialogue.h"
#include "dispatch/TapDialogue.h"
#include "dispatch/WctpDialogue.h"
#include "platform/Help.h"
#include "platform/SystemClock.h"
#include "platform/desktop/QtMousePointer.h"
#include "settings/SettingsState.h"
#include "tests/editors/DialogWorld.h"
#include "tests/support/LocalSnppServer.h"
#include "tests/support/LocalWctpServer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SimulatedModemPort.h"
#include "tests/support/TestCertificates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The Delivery dialog over real storage in a private home, its test page
// sent through the real channels: on the modem simulator behind COM1, or to
// the carrier's servers the test starts on this machine.
class DeliveryDialogWorld : public DialogWorld<frmDelivery> {
public:
    // Members are initialised in the order they are declared, not in the order of this list, so
    // the declarations below must keep the clock, the pointer and the simulator ahead of the
    // exchange and the channels that take them.
    explicit DeliveryDialogWorld(ModemSimulator::Script script = {})
        : simulated(std::move(script)), line(simulated.control, clock),
          tap(settings, line, clock, boxes, pointer), sms(settings, line, clock, boxes, pointer),
          wctp(settings, clock, boxes, pointer), snpp(settings, clock, boxes, pointer),
          tone(settings, noModem, clock, boxes, pointer),
          delivery(settings, {&tone, &tap, &sms, &wctp, &snpp}, clock) {
        // The dialog's port label is expected to read "COM port 1", which comes from this value.
        settings.ComPort = QStringLiteral("1");
    }

    // The dialog reads the settings when it is built, so a test that wants other starting values
    // must change them before this call.
    frmDelivery& open() {
        return show(std::make_unique<frmDelivery>(
            nullptr, DeliveryDialogInputs{settings, storage, delivery, boxes, help}));
    }
    // QPushButton::click runs the connected handlers before it returns, so a test can check the
    // outcome on the next line. On a disabled button it does nothing.
    void click(const char* name) const { child<QPushButton>(name)->click(); }
    // Setting the check emits toggled but not clicked, so the frames have to follow the toggle for
    // these tests to see them change.
    void choose(const char* option) const { child<QRadioButton>(option)->setChecked(true); }

    SystemClock clock;
    QtMousePointer pointer;
    SimulatedModemPort simulated;
    SerialExchange line;
    TapDialogue tap;
    SmsDialogue sms;
    WctpDialogue wctp;
    SnppDialogue snpp;
    // The tone channel gets a control of its own rather than the simulator's. It must stand above
    // the tone channel, which is constructed with it.
    TermiosSerialControl noModem{[](int) { return QString(); }, QString()};
    ModemDialogue tone;
    // Declared last because it is given the addresses of the five channels above, and so is also
    // destroyed before them. None of the five is for mail, so the tests that press Test use the
    // tap, WCTP and SNPP options.
    PageDelivery delivery;
};

} // namespace

// The settings are filled before the dialog opens, so the boxes show what was read from them and
// not what was typed. Choosing another option afterwards must move the enabled state from one
// frame to the other at once.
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
    // The PIN is masked although its channel is not the chosen one: masking does not depend on the
    // selection.
    EXPECT_EQ(world.box("txtSmsPin")->echoMode(), QLineEdit::Password);
    // The speed is held as the item's data, so it is compared as a number, whatever text the list
    // shows.
    EXPECT_EQ(world.child<QComboBox>("cbxTapSpeed")->currentData().toInt(), 300);
    EXPECT_TRUE(world.child<QGroupBox>("fraTap")->isEnabled());
    EXPECT_FALSE(world.child<QGroupBox>("fraSms")->isEnabled());
    EXPECT_TRUE(world.child<QLabel>("lblPort")->text().contains(QStringLiteral("COM port 1")));
    world.choose("optSms");
    EXPECT_FALSE(world.child<QGroupBox>("fraTap")->isEnabled());
    EXPECT_TRUE(world.child<QGroupBox>("fraSms")->isEnabled());
}

// One box is made wrong per case, and OK must name it, put the focus in it and keep the dialog
// open. A blank required value gives the Information icon, while a value the setting's own rule
// refuses gives Exclamation, with the rule's text after the box's name.
TEST(frmDelivery, OkRefusesWhatTheChannelLacksOrTheSettingKeysRefuse) {
    // The values break one rule at a time: "a b" is well under six characters and fails for its
    // blank, and the last mail case holds two addresses where one is accepted.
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
        {"optMail", "txtMailAddress", QString(), QStringLiteral("Mail address cannot be blank."),
         MessageBoxes::Icon::Information},
        {"optMail", "txtMailAddress", QStringLiteral("5551234@gateway.example, boss@example.com"),
         QStringLiteral("Mail address: the pager's mail address is a mail address such as "
                        "5551234@gateway.example: letters, digits and . _ + = - before the @ "
                        "(not - or . first), a domain name after it, without blanks or control "
                        "characters"),
         MessageBoxes::Icon::Exclamation},
    };
    // A new world per case keeps the message boxes and the stored values of one case out of the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        DeliveryDialogWorld world;
        // Valid tap values to start from, so that the tap cases fail on the box they change and
        // not on a missing number or pager ID.
        world.settings.Delivery.tapNumber = QStringLiteral("5551234");
        world.settings.Delivery.tapPagerId = QStringLiteral("123");
        frmDelivery& dialog = world.open();
        world.choose(c.option);
        world.box(c.box)->setText(c.value);

        world.click("cmdOK");

        EXPECT_TRUE(world.boxes.showedOne(c.text, c.icon));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), world.box(c.box));
        // The option was already switched in the dialog, yet the stored channel is still the
        // default: one refused value holds back the whole set.
        EXPECT_EQ(world.stored("channel"), QStringLiteral("tone")); // nothing stored
    }
}

// OK has to write twice: to the storage, read here by setting key, and to the settings in memory,
// which the program goes on using without loading them again.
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
    // The PIN is looked up as a secret, apart from the ordinary values that stored() reads.
    EXPECT_EQ(world.storage.secret(QStringLiteral("sms.pin")), QStringLiteral("4321"));
    EXPECT_EQ(world.settings.Delivery.channel, DeliveryChannel::Sms);
    EXPECT_EQ(world.settings.Delivery.smsPin, QStringLiteral("4321"));
}

TEST(frmDelivery, TestPagesThroughTheDialogsValuesAndCancelPutsTheStoredOnesBack) {
    ModemSimulator::Script script;
    // The simulated far end has to answer as a tap terminal, or the tap channel would find nobody
    // to take the page.
    script.farSide = ModemSimulator::FarSide::TapTerminal;
    DeliveryDialogWorld world(script);
    // A copy taken before the dialog opens, to compare with after Cancel.
    const DeliverySettings stored = world.settings.Delivery;
    frmDelivery& dialog = world.open();
    world.choose("optTap");
    world.box("txtTapNumber")->setText(QStringLiteral("5551234"));
    world.box("txtTapPagerId")->setText(QStringLiteral("77"));

    world.click("cmdTest");

    // The terminal received pager ID 77 and the test message 123. The ID was typed into the dialog
    // and never stored, which shows that the test page uses the dialog's values.
    EXPECT_EQ(world.simulated.modem.deliveredPages(), QStringList{QStringLiteral("77: 123")});
    EXPECT_TRUE(world.boxes.showedOne(
        QStringLiteral("Test ended.  If your pager or phone does not show the Message,\r\n click "
                       "the Help Button for what to check."),
        MessageBoxes::Icon::Information));
    // The dialog must accept input again once the test has ended, or neither OK nor Cancel could
    // be reached.
    EXPECT_TRUE(dialog.isEnabled());
    EXPECT_EQ(world.stored("channel"), QStringLiteral("tone")); // a test stores nothing

    world.click("cmdCancel");

    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Whatever the test page needed in the settings in memory, Cancel must leave them equal to the
    // copy, field for field.
    EXPECT_EQ(world.settings.Delivery, stored);
}

// The topics are recorded in the order of the clicks, so one comparison at the end covers all six
// channels. Tone leads to the general "delivery" topic, the others to a topic of their own.
TEST(frmDelivery, HelpOpensTheTopicOfTheChosenChannel) {
    DeliveryDialogWorld world;
    world.open();
    for (const char* option : {"optTone", "optTap", "optSms", "optWctp", "optSnpp", "optMail"}) {
        world.choose(option);
        world.click("cmdHelp");
    }
    EXPECT_EQ(world.help.topics, (QStringList{QStringLiteral("delivery"), QStringLiteral("tap"),
                                              QStringLiteral("sms"), QStringLiteral("wctp"),
                                              QStringLiteral("snpp"), QStringLiteral("mail")}));
    EXPECT_TRUE(world.help.calls.isEmpty());
}

// A screen reader names every box by its label, and every mnemonic leads to
// one control only; the plain-http box says what it gives away.
// As the dialog is seen: a label greys with its field, whichever channel is
// chosen, and sits on its field's centre line; the example server address
// shows only in a box one can type into, so a greyed one never looks set.
TEST(frmDelivery, LabelsGreyWithTheirFieldsAndStandOnTheirCentreLines) {
    DeliveryDialogWorld world;
    world.settings.Delivery.channel = DeliveryChannel::Tone;
    frmDelivery& dialog = world.open();
    QLineEdit* url = world.box("txtWctpUrl");

    // Tone stands at both ends: first as the state the dialog opens in, then as a state returned
    // to, which catches a field that is not greyed again after another channel was chosen.
    for (const char* option :
         {"optTone", "optTap", "optSms", "optWctp", "optSnpp", "optMail", "optTone"}) {
        SCOPED_TRACE(option);
        world.choose(option);
        // Lets pending layout and paint events run, so that the positions measured below are the
        // ones on screen.
        QApplication::processEvents();
        int labels = 0;
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            QWidget* field = label->buddy();
            // A label without a buddy belongs to no field, so there is nothing to compare it with.
            if (!field)
                continue;
            ++labels;
            const std::string name = label->text().toStdString();
            EXPECT_EQ(label->isEnabled(), field->isEnabled()) << name;
            // Both centres are converted to the dialog's coordinates, because a label's own
            // position is relative to its parent and would not compare across different parents.
            const int labelCentre = label->mapTo(&dialog, label->rect().center()).y();
            const int fieldCentre = field->mapTo(&dialog, field->rect().center()).y();
            // One pixel is allowed for whole-number rounding: a rectangle 20 high has its centre
            // at 9, one 21 high at 10.
            EXPECT_LE(std::abs(labelCentre - fieldCentre), 1) << name;
        }
        // The count keeps the loop from passing on nothing, should labels lose their buddies. A
        // new labelled field has to raise it, along with the count of boxes in the next test.
        EXPECT_EQ(labels, 21);
        const bool wctp = QLatin1String(option) == QLatin1String("optWctp");
        // WCTP and SNPP share this one timeout box, so it is enabled for either of them. Mail has
        // a separate one.
        EXPECT_EQ(world.child<QSpinBox>("spnTimeout")->isEnabled(),
                  wctp || QLatin1String(option) == QLatin1String("optSnpp"));
        EXPECT_EQ(url->isEnabled(), wctp);
        EXPECT_EQ(url->placeholderText(),
                  wctp ? QStringLiteral("https://wctp.example.com/wctp") : QString());
        // For a look at the dialog: TQ_SCREENSHOT_DIR=<folder> keeps a picture of it.
        const QString folder = qEnvironmentVariable("TQ_SCREENSHOT_DIR");
        // Without the variable no picture is written, so an ordinary run leaves no files behind.
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            // The option is part of the file name, so the seven rounds leave six pictures: the
            // second tone picture replaces the first.
            EXPECT_TRUE(dialog.grab().save(folder + QStringLiteral("/frmDelivery-") +
                                           QLatin1String(option) + QStringLiteral(".png")));
        }
    }
    // The example address was a placeholder throughout and never became text that OK could store.
    EXPECT_TRUE(url->text().isEmpty());
}

TEST(frmDelivery, EveryBoxHasItsLabelAndEveryMnemonicIsTheOnlyOne) {
    DeliveryDialogWorld world;
    frmDelivery& dialog = world.open();

    // Keyed by the field, so that each box found below can be looked up directly.
    QMap<QWidget*, QLabel*> labelOf;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->buddy())
            labelOf.insert(label->buddy(), label);
    QList<QWidget*> boxes;
    // A spin box contains a line edit of its own, which has no label. It is left out here and the
    // spin box itself is added below.
    for (QLineEdit* box : dialog.findChildren<QLineEdit*>())
        if (!box->parentWidget()->inherits("QAbstractSpinBox"))
            boxes.append(box);
    for (QSpinBox* box : dialog.findChildren<QSpinBox*>())
        boxes.append(box);
    for (QComboBox* box : dialog.findChildren<QComboBox*>())
        boxes.append(box);
    EXPECT_EQ(boxes.size(), 21);
    for (QWidget* box : boxes)
        EXPECT_TRUE(labelOf.contains(box)) << box->objectName().toStdString();

    QStringList texts;
    for (QLabel* label : labelOf)
        texts.append(label->text());
    // QAbstractButton covers push buttons, radio buttons and check boxes together, as their
    // mnemonics share the Alt key with those of the labels.
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        texts.append(button->text());
    QMap<QChar, QString> mnemonics;
    for (const QString& text : texts) {
        // "&&" shows a plain ampersand and is no mnemonic. It is replaced by two characters so
        // that positions stay the same: in "A && &B" the search finds 5, and the key is read from
        // position 6 of the original text, "B".
        const qsizetype at =
            QString(text).replace(QStringLiteral("&&"), QStringLiteral("__")).indexOf(u'&');
        if (at < 0 || at + 1 >= text.size())
            continue;
        // Lower case, because Alt+T is the same key for "&T" and "&t".
        const QChar key = text.at(at + 1).toLower();
        // Controls of greyed frames count too, so a key may not be used again in another channel's
        // frame.
        EXPECT_FALSE(mnemonics.contains(key))
            << "Alt+" << QString(key).toStdString() << ": " << text.toStdString() << " and "
            << mnemonics.value(key).toStdString();
        mnemonics.insert(key, text);
    }
    // Keeps the check for duplicates from passing because hardly any mnemonics were found.
    EXPECT_GE(mnemonics.size(), 20);

    const QString plainHttp = world.child<QCheckBox>("chkWctpAllowPlainHttp")->text();
    for (const char* word : {"http://", "message", "security code", "unencrypted"})
        EXPECT_TRUE(plainHttp.contains(QLatin1String(word))) << word;
    // The mnemonic of a label takes the focus to its box.
    world.choose("optWctp");
    // WCTP had to be chosen first, since a disabled box cannot take the focus.
    QTest::keyClick(&dialog, Qt::Key_Y, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), world.box("txtWctpSecurityCode"));
}

// The same address is refused and then accepted, with nothing changed in between but the plain
// http box. That box has not been stored at the second OK, so the check must read it from the
// dialog.
TEST(frmDelivery, TheCarriersServersSettingsAreCheckedWithTheDialogsPlainHttpBoxAndStored) {
    DeliveryDialogWorld world;
    frmDelivery& dialog = world.open();
    world.choose("optWctp");
    EXPECT_TRUE(world.child<QGroupBox>("fraWctp")->isEnabled());
    EXPECT_FALSE(world.child<QGroupBox>("fraSnpp")->isEnabled());
    EXPECT_TRUE(world.child<QSpinBox>("spnTimeout")->isEnabled());
    EXPECT_EQ(world.box("txtWctpSecurityCode")->echoMode(), QLineEdit::Password);
    world.box("txtWctpUrl")->setText(QStringLiteral("http://wctp.example.com/wctp"));
    world.box("txtWctpSender")->setText(QStringLiteral("desk"));
    world.box("txtWctpRecipient")->setText(QStringLiteral("5551234"));
    world.box("txtWctpSecurityCode")->setText(QStringLiteral("C0de"));
    world.child<QSpinBox>("spnTimeout")->setValue(12);

    world.click("cmdOK");

    EXPECT_TRUE(world.boxes.showedOne(
        QStringLiteral("Server URL: a plain http:// address sends the message and the security "
                       "code unencrypted: use https://, or allow plain http "
                       "(wctp.allow-plain-http) first"),
        MessageBoxes::Icon::Exclamation));
    EXPECT_EQ(QApplication::focusWidget(), world.box("txtWctpUrl"));
    // The refusal comes before any writing, so the address has not reached the storage.
    EXPECT_EQ(world.stored("wctp.url"), QString());

    world.child<QCheckBox>("chkWctpAllowPlainHttp")->setChecked(true);
    world.click("cmdOK");

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(world.stored("channel"), QStringLiteral("wctp"));
    EXPECT_EQ(world.stored("wctp.url"), QStringLiteral("http://wctp.example.com/wctp"));
    // A check box is stored as the word "on", and the timeout below as its digits.
    EXPECT_EQ(world.stored("wctp.allow-plain-http"), QStringLiteral("on"));
    EXPECT_EQ(world.stored("wctp.timeout"), QStringLiteral("12"));
    EXPECT_EQ(world.storage.secret(QStringLiteral("wctp.security-code")), QStringLiteral("C0de"));
    EXPECT_EQ(world.settings.Delivery.wctpRecipient, QStringLiteral("5551234"));
    // The dialog is closed by now but still exists, so its controls can still be switched and
    // read.
    world.choose("optTap");
    EXPECT_FALSE(world.child<QSpinBox>("spnTimeout")->isEnabled());
}

// The mail frame: editable only while e-mail is chosen, its values stored by OK.
TEST(frmDelivery, TheMailGatewaysSettingsAreEditedInTheirFrameAndStored) {
    DeliveryDialogWorld world;
    frmDelivery& dialog = world.open();
    EXPECT_FALSE(world.child<QGroupBox>("fraMail")->isEnabled());
    // Nothing was set beforehand, so this path and the 30 below are the defaults of the settings.
    EXPECT_EQ(world.box("txtMailSendmail")->text(), QStringLiteral("/usr/sbin/sendmail"));
    EXPECT_EQ(world.child<QSpinBox>("spnMailTimeout")->value(), 30);
    world.choose("optMail");
    EXPECT_TRUE(world.child<QGroupBox>("fraMail")->isEnabled());
    EXPECT_FALSE(world.child<QSpinBox>("spnTimeout")->isEnabled());
    // Blanks around the address are dropped before it is checked and stored, whereas blanks inside
    // it are refused, as the table of refusals above shows.
    world.box("txtMailAddress")->setText(QStringLiteral(" 5551234@gateway.example "));
    world.box("txtMailSubject")->setText(QStringLiteral("Pager"));
    world.child<QSpinBox>("spnMailTimeout")->setValue(12);

    world.click("cmdOK");

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(world.stored("channel"), QStringLiteral("mail"));
    EXPECT_EQ(world.stored("mail.address"), QStringLiteral("5551234@gateway.example"));
    EXPECT_EQ(world.stored("mail.subject"), QStringLiteral("Pager"));
    EXPECT_EQ(world.stored("mail.timeout"), QStringLiteral("12"));
    EXPECT_EQ(world.settings.Delivery.mailTimeout, 12);
}

// Both servers live through both cases, so what they received is examined once, after the loop.
TEST(frmDelivery, TestPagesThroughTheCarriersServerAsTheDialogStands) {
    LocalWctpServer wctpServer;
    LocalSnppServer snppServer;
    // The WCTP case hands the dialog this certificate file, so without working certificates there
    // is no point in going on.
    ASSERT_EQ(TestCertificates::shared().problem(), QString());
    const struct {
        const char* option;
        QList<std::pair<const char*, QString>> values;
    } cases[] = {
        {"optWctp",
         {{"txtWctpUrl", wctpServer.url()},
          {"txtWctpSender", QStringLiteral("desk")},
          {"txtWctpRecipient", QStringLiteral("5551234")},
          {"txtWctpCaFile", TestCertificates::shared().caFile()}}},
        {"optSnpp",
         {{"txtSnppHost", QStringLiteral("127.0.0.1")}, {"txtSnppPagerId", QStringLiteral("77")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        DeliveryDialogWorld world;
        frmDelivery& dialog = world.open();
        world.choose(c.option);
        for (const auto& [box, value] : c.values)
            world.box(box)->setText(value);
        // Set in both cases for simplicity. It matters for SNPP, where the port is chosen when the
        // server starts and cannot be written into the table.
        world.child<QSpinBox>("spnSnppPort")->setValue(snppServer.port());

        world.click("cmdTest");

        EXPECT_TRUE(world.boxes.showedOne(
            QStringLiteral("Test ended.  If your pager or phone does not show the Message,\r\n "
                           "click the Help Button for what to check."),
            MessageBoxes::Icon::Information));
        EXPECT_TRUE(dialog.isEnabled());
        EXPECT_EQ(world.stored("channel"), QStringLiteral("tone")); // a test stores nothing
    }
    // One request in all: the page is sent once, and the SNPP case does not reach this server. It
    // is an ASSERT because the next lines read element 0.
    ASSERT_EQ(wctpServer.requests().size(), 1);
    EXPECT_TRUE(wctpServer.requests()[0].body.contains("recipientID=\"5551234\""));
    EXPECT_TRUE(wctpServer.requests()[0].body.contains(">123</wctp-Alphanumeric>"));
    // The last lines may reach the server after the dialog has finished, so up to two seconds are
    // allowed for all four.
    EXPECT_TRUE(snppServer.waitForLines(4, 2000));
    EXPECT_EQ(snppServer.lines(), (QList<QByteArray>{"PAGE 77", "MESS 123", "SEND", "QUIT"}));
}
