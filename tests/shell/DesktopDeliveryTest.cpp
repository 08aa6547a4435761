#include "settings/SettingKeys.h"
#include "tests/shell/DesktopFixture.h"
#include "tests/support/QtPrinters.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenuBar>

namespace {

// The Delivery dialog from the main window: its own command beside Setting,
// and the dialog the load opens when the chosen channel lacks its settings.
class DesktopDelivery : public DesktopFixture {
protected:
    void store(const char* key, const QString& value) {
        const SettingKey* setting = SettingKeys::find(QString::fromLatin1(key));
        ASSERT_EQ(setting->write(settingStorage, value), QString()) << key;
    }
};

} // namespace

TEST_F(DesktopDelivery, TheDeliveryCommandOpensTheDialogOverTheMainWindow) {
    create();
    EXPECT_FALSE(control<QAction>("mnuDelivery")->isEnabled()) << "no storage, no dialog";
    window.reset();

    settingStorageInUse = &settingStorage;
    storeCompleteSettings();
    load();
    control<QAction>("mnuDelivery")->trigger();

    EXPECT_EQ(dialogs.opened, QStringList{QStringLiteral("frmDelivery")});
    EXPECT_EQ(dialogs.owners, QList<QWidget*>{window.get()});
}

TEST_F(DesktopDelivery, ALoadWhoseChannelLacksItsSettingsOpensTheDeliveryDialog) {
    settingStorageInUse = &settingStorage;
    storeCompleteSettings();
    store("tap.pager-id", QStringLiteral("123"));
    store("tap.number", QStringLiteral("5551234"));
    store("channel", QStringLiteral("tap"));
    store("tap.number", QString()); // the channel can no longer page

    load();

    EXPECT_TRUE(
        boxes.showedOne(frmDesktop::IncompleteSettingsMessage, MessageBoxes::Icon::Exclamation));
    EXPECT_EQ(dialogs.opened, QStringList{QStringLiteral("frmDelivery")});
    EXPECT_FALSE(timer.Enabled());
}

// The new command's mnemonic is its own: Alt and a letter keep doing on the
// main window what they did before it came.
TEST_F(DesktopDelivery, TheDeliveryCommandsMnemonicClashesWithNoneOfTheWindows) {
    create();
    const auto mnemonic = [](const QString& text) {
        const qsizetype at = text.indexOf(u'&');
        return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toLower() : QChar();
    };
    const QChar delivery = mnemonic(control<QAction>("mnuDelivery")->text());
    ASSERT_FALSE(delivery.isNull());
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
        EXPECT_NE(mnemonic(button->text()), delivery) << button->objectName().toStdString();
    for (const QAction* action : window->menuBar()->actions())
        if (action->objectName() != QStringLiteral("mnuDelivery")) {
            EXPECT_NE(mnemonic(action->text()), delivery) << action->text().toStdString();
        }
}
