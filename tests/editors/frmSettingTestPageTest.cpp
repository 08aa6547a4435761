#include "tests/support/QtPrinters.h"
// The Setting dialog's test page, sent through the real serial layer and the
// machine's port map to the modem simulator on a pseudo-terminal.
#include "tests/dispatch/ClockDriver.h"
#include "tests/editors/SettingDialogWorld.h"

#include <QCursor>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using Icon = MessageBoxes::Icon;

constexpr double Tick = 0.05; // fake seconds per real millisecond: a 30-second wait takes 0.6 s
constexpr int LetterHRow = 10;
const QString TestEnded =
    QStringLiteral("Test ended.  If your pager does not display the correct Message,\r\n"
                   " click the Help Button for more instruction.");
const QString TimeoutText = QStringLiteral(
    "Modem failed to respond. Please check Modem Setting in your Window Control Panel.");

// What the dialog and the pointer look like while the page is being sent,
// sampled from the event loop the modem dialogue keeps running.
class PageObserver {
public:
    explicit PageObserver(const QWidget& dialog) {
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this, &dialog] {
            const QCursor* cursor = QApplication::overrideCursor();
            samples.append({dialog.isEnabled(), cursor && cursor->shape() == Qt::BusyCursor});
        });
        m_timer.start();
    }

    struct Sample {
        bool enabled;
        bool busyPointer;
    };
    QList<Sample> samples;

    bool disabledAndBusyThroughout() const {
        if (samples.isEmpty())
            return false;
        for (const Sample& s : samples)
            if (s.enabled || !s.busyPointer)
                return false;
        return true;
    }

private:
    QTimer m_timer;
};

// Types into a box from the keyboard, as a user entering it with Tab would.
void typeInto(QLineEdit* box, const QString& text) {
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    SettingDialogWorld::type(text);
}

// The worked example: the delivered key map, the default paging sequence and
// "HI 5 A" give four commands, byte for byte; then the closing message.
TEST(frmSettingTestPage, WorkedExampleReachesTheModemByteForByte) {
    SettingDialogWorld world;
    ClockDriver driver(world.clock, Tick);
    frmSetting& dialog = world.open();
    typeInto(world.box("txtCOMPort"), QStringLiteral("3")); // the simulator, through the port map
    typeInto(world.box("txtMessage"), QStringLiteral("hi 5 a"));
    bool enabledAtTheEnd = false;
    world.boxes.onShow([&](const ScriptedMessageBoxes::Shown&) {
        enabledAtTheEnd = dialog.isEnabled() && QApplication::overrideCursor() == nullptr;
    });

    PageObserver observer(dialog);
    QTest::mouseClick(world.child<QPushButton>("cmdTest"), Qt::LeftButton);

    const QByteArray expected = "AT\r"
                                "ATM2X4DT12345678,,,,##1424310#20510#12;\r"
                                "ATM2X4DT1**,;\r"
                                "ATH\r";
    EXPECT_TRUE(world.modem.waitForBytes(int(expected.size()), 2000));
    EXPECT_EQ(world.modem.receivedBytes(), expected);
    ASSERT_EQ(world.outcomes.pages.size(), 1);
    EXPECT_EQ(world.outcomes.pages[0].outcome, PageAttempt::Outcome::Sent);
    EXPECT_TRUE(world.boxes.showedOne(TestEnded, Icon::Information));
    EXPECT_TRUE(enabledAtTheEnd);
    EXPECT_TRUE(observer.disabledAndBusyThroughout()) << observer.samples.size() << " samples";

    EXPECT_TRUE(dialog.isEnabled());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), world.child<QWidget>("cmdTest"));
    EXPECT_FALSE(world.dialogue.isSending());
    // The dialog's values are in the shared settings, not in storage.
    EXPECT_EQ(world.settings.ComPort, QStringLiteral("3"));
    EXPECT_EQ(world.registryValue(QStringLiteral("COMPort")), QStringLiteral("4"));
}

TEST(frmSettingTestPage, SilentModemTimesOutAndTheDialogComesBack) {
    ModemSimulator::Script silent;
    silent.silent = true;
    SettingDialogWorld world(silent);
    ClockDriver driver(world.clock, Tick);
    frmSetting& dialog = world.open();
    typeInto(world.box("txtCOMPort"), QStringLiteral("3"));
    bool disabledAndBusyAtTheBox = false;
    world.boxes.onShow([&](const ScriptedMessageBoxes::Shown&) {
        const QCursor* cursor = QApplication::overrideCursor();
        disabledAndBusyAtTheBox =
            !dialog.isEnabled() && cursor != nullptr && cursor->shape() == Qt::BusyCursor;
    });

    QTest::mouseClick(world.child<QPushButton>("cmdTest"), Qt::LeftButton);

    EXPECT_TRUE(world.boxes.showedOne(TimeoutText, Icon::Stop)); // and no "Test ended."
    EXPECT_TRUE(disabledAndBusyAtTheBox);
    ASSERT_EQ(world.outcomes.pages.size(), 1);
    EXPECT_TRUE(world.outcomes.pages[0].failed());
    EXPECT_EQ(world.modem.receivedLines(), QStringList{QStringLiteral("AT")});
    EXPECT_TRUE(dialog.isEnabled());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), world.child<QWidget>("cmdTest"));

    // The dialog takes input again: a second test can be started.
    world.boxes.clear();
    world.boxes.onShow(nullptr);
    QTest::mouseClick(world.child<QPushButton>("cmdTest"), Qt::LeftButton);
    EXPECT_TRUE(world.boxes.showedOne(TimeoutText, Icon::Stop));
}

// A port that cannot be opened is reported by the modem dialogue (unless
// unattended); the test ends without the closing message either way.
TEST(frmSettingTestPage, FailedPageEndsWithoutTheClosingMessage) {
    for (const char* noMessages : {"0", "1"}) {
        SCOPED_TRACE(noMessages);
        SettingDialogWorld world;
        Registry::Key key = Registry::Key::Invalid;
        world.registry.createKey(Registry::Hive::LocalMachine,
                                 QStringLiteral("HARDWARE\\DEVICEMAP\\SERIALCOMM"), QString(),
                                 &key);
        world.registry.setValue(key, world.folders.root() + QStringLiteral("/no-such-tty"),
                                Registry::ValueType::String,
                                Registry::stringData(QStringLiteral("COM9")));
        world.registry.closeKey(key);
        world.settings.NoMessages = QString::fromLatin1(noMessages);
        frmSetting& dialog = world.open();
        typeInto(world.box("txtCOMPort"), QStringLiteral("9"));

        QTest::mouseClick(world.child<QPushButton>("cmdTest"), Qt::LeftButton);

        ASSERT_EQ(world.outcomes.pages.size(), 1);
        EXPECT_TRUE(world.outcomes.pages[0].failed());
        if (world.settings.messagesShown()) {
            ASSERT_EQ(world.boxes.count(), 1);
            EXPECT_EQ(world.boxes.shown()[0].icon, Icon::Stop);
            EXPECT_TRUE(world.boxes.shown()[0].text.contains(QStringLiteral("no-such-tty")));
        } else {
            EXPECT_EQ(world.boxes.count(), 0);
        }
        EXPECT_TRUE(dialog.isEnabled());
        EXPECT_TRUE(world.modem.receivedBytes().isEmpty());
    }
}

// Test pressed while the schedule's page is being sent: refused at once,
// without the closing message, and the running page goes through.
TEST(frmSettingTestPage, TestDuringAnotherPageIsRefusedWithoutTheClosingMessage) {
    SettingDialogWorld world;
    ClockDriver driver(world.clock, Tick);
    frmSetting& dialog = world.open();
    typeInto(world.box("txtCOMPort"), QStringLiteral("3"));
    world.settings.ComPort = QStringLiteral("3");
    bool pressedDuringThePage = false;
    QTimer::singleShot(0, [&] {
        pressedDuringThePage = world.dialogue.isSending();
        QTest::mouseClick(world.child<QPushButton>("cmdTest"), Qt::LeftButton);
    });

    const PageAttempt running = world.dialogue.SendPage(QStringLiteral("HI"));

    EXPECT_TRUE(pressedDuringThePage);
    EXPECT_EQ(running.outcome, PageAttempt::Outcome::Sent);
    ASSERT_EQ(world.outcomes.pages.size(), 2);
    EXPECT_EQ(world.outcomes.pages[0].outcome, PageAttempt::Outcome::Busy);
    EXPECT_EQ(world.outcomes.pages[0].origin, PageAttempt::Origin::Test);
    EXPECT_EQ(world.boxes.count(), 0); // no "Test ended."
    EXPECT_TRUE(dialog.isEnabled());
    EXPECT_TRUE(dialog.isVisible());
    // Only the running page reached the modem.
    EXPECT_TRUE(world.modem.waitForLines(3, 2000));
    EXPECT_EQ(world.modem.receivedLines(),
              (QStringList{QStringLiteral("AT"), QStringLiteral("ATM2X4DT12345678,,,,##14243**,;"),
                           QStringLiteral("ATH")}));
}

// The test page uses the dialog's key map, port and sequence; Cancel then
// puts the stored settings back into the shared state.
TEST(frmSettingTestPage, CancelAfterATestRestoresTheStoredSettings) {
    SettingDialogWorld world;
    ClockDriver driver(world.clock, Tick);
    world.open();
    world.selectRow(LetterHRow);
    world.list()->setFocus();
    SettingDialogWorld::type(QStringLiteral("99"));
    SettingDialogWorld::press(Qt::Key_Return);
    typeInto(world.box("txtCOMPort"), QStringLiteral("3"));
    typeInto(world.box("txtPageSequence"), QStringLiteral("ATDT777,<M>"));
    typeInto(world.box("txtMessage"), QStringLiteral("HI"));

    QTest::mouseClick(world.child<QPushButton>("cmdTest"), Qt::LeftButton);

    EXPECT_TRUE(world.boxes.showedOne(TestEnded, Icon::Information));
    EXPECT_TRUE(world.modem.waitForLines(3, 2000));
    EXPECT_EQ(world.modem.receivedLines(),
              (QStringList{QStringLiteral("AT"), QStringLiteral("ATDT777,#19943;"),
                           QStringLiteral("ATH")}));
    EXPECT_EQ(world.settings.ComPort, QStringLiteral("3"));
    EXPECT_EQ(world.settings.PagingSequence, QStringLiteral("ATDT777,<M>"));
    EXPECT_EQ(world.settings.keyMapRow(LetterHRow).Code, QStringLiteral("99"));

    QTest::mouseClick(world.child<QPushButton>("cmdCancel"), Qt::LeftButton);

    EXPECT_FALSE(world.dialog->isVisible());
    EXPECT_EQ(world.dialog->result(), QDialog::Rejected);
    EXPECT_EQ(world.settings.ComPort, world.stored.ComPort);
    EXPECT_EQ(world.settings.PagingSequence, world.stored.PagingSequence);
    EXPECT_EQ(world.settings.KeyMap, world.stored.KeyMap);
    EXPECT_EQ(world.settings.keyMapRow(LetterHRow).Code, QStringLiteral("42"));
    EXPECT_EQ(world.registryValue(QStringLiteral("COMPort")), QStringLiteral("4"));
    EXPECT_EQ(world.boxes.count(), 1);
}

TEST(frmSettingTestPage, EmptyTestMessageIsRefusedBeforeAnythingChanges) {
    SettingDialogWorld world;
    world.open();
    typeInto(world.box("txtCOMPort"), QStringLiteral("3"));
    world.box("txtMessage")->setText(QStringLiteral("   ")); // blanks go when the box is left
    world.box("txtMessage")->setFocus();

    QTest::mouseClick(world.child<QPushButton>("cmdTest"), Qt::LeftButton);

    ASSERT_EQ(world.boxes.count(), 1);
    const ScriptedMessageBoxes::Shown& box = world.boxes.shown()[0];
    EXPECT_EQ(box.text, QStringLiteral("Please enter Test Message"));
    EXPECT_EQ(box.icon, Icon::None);
    EXPECT_EQ(box.buttons, MessageBoxes::Buttons::Ok);
    EXPECT_EQ(box.title, QStringLiteral("Tamsel Quorvane"));
    EXPECT_EQ(QApplication::focusWidget(), world.box("txtMessage"));
    EXPECT_EQ(world.settings.ComPort, QStringLiteral("4"));
    EXPECT_TRUE(world.modem.receivedBytes().isEmpty());
}

} // namespace
