#include "tests/support/QtPrinters.h"
// The tray icon's menu: Open as the double-click, Page Log..., Setting...
// over the shown window and Exit; the commands that need the window are
// refused with the busy message while a page is being sent.
#include "dispatch/PageLog.h"
#include "shell/PageLogWindow.h"
#include "shell/Subclass.h"
#include "tests/shell/DesktopFixture.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>

using Icon = MessageBoxes::Icon;

class DesktopTrayMenu : public DesktopFixture {
protected:
    DesktopTrayMenu() { pageLog = &log; }

    void loadHidden() {
        storeCompleteSettings();
        load();
        ASSERT_FALSE(window->isVisible());
        ASSERT_TRUE(timer.Enabled());
    }
    QMenu* menu() {
        QSystemTrayIcon* icon = tray.icon(window.get(), ShellTray::IconId);
        return icon ? icon->contextMenu() : nullptr;
    }
    // Chooses a command as the tray does: the action is triggered, the
    // command runs when the event loop next turns.
    void choose(const char* name) {
        QAction* action = window->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(menu()->actions().contains(action)) << name;
        action->trigger();
        QCoreApplication::processEvents();
    }

    PageLog log{folders.stateFolder(), G.Settings, boxes};
};

TEST_F(DesktopTrayMenu, TheIconHasTheMenuWithOpenPageLogSettingAndExit) {
    loadHidden();
    ASSERT_NE(menu(), nullptr);
    QStringList texts;
    for (const QAction* action : menu()->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts, (QStringList{"&Open", "Page &Log...", "&Setting...", "-", "E&xit"}));
    EXPECT_EQ(menu()->defaultAction()->text(), "&Open");
    for (const QAction* action : menu()->actions())
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
}

// Each command while the window is hidden, and while a page is being sent:
// then everything but the page log's window is refused as the double-click is.
TEST_F(DesktopTrayMenu, CommandsHiddenAndDuringAPage) {
    const struct {
        const char* command;
        bool duringPage;
        bool shown;          // the main window is shown
        QStringList dialogs; // opened over it
        bool unloaded;       // the program ends
        bool pageLogShown;   // the page log's window is shown
    } cases[] = {
        {"mnuTrayOpen", false, true, {}, false, false},
        {"mnuTrayOpen", true, false, {}, false, false},
        {"mnuTraySetting", false, true, {"frmSetting"}, false, false},
        {"mnuTraySetting", true, false, {}, false, false},
        {"mnuTrayExit", false, false, {}, true, false},
        {"mnuTrayExit", true, false, {}, false, false},
        {"mnuTrayPageLog", false, false, {}, false, true},
        {"mnuTrayPageLog", true, false, {}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.duringPage ? " during a page" : " hidden"));
        loadHidden();
        QSignalSpy unloaded(window.get(), &frmDesktop::unloaded);
        if (c.duringPage) {
            // The tick switches the timer off around a page.
            timer.setEnabled(false);
            sendingSimulated = true;
        }
        choose(c.command);

        EXPECT_EQ(window->isVisible(), c.shown);
        EXPECT_EQ(dialogs.opened, c.dialogs);
        if (!c.dialogs.isEmpty()) {
            EXPECT_EQ(dialogs.owners.value(0), window.get());
        }
        EXPECT_EQ(unloaded.size(), c.unloaded ? 1 : 0);
        EXPECT_EQ(tray.icon(window.get(), ShellTray::IconId) == nullptr, c.unloaded);
        const bool refused = c.duringPage && !c.pageLogShown;
        EXPECT_EQ(boxes.showedOne(Subclass::BusyMessage, Icon::Information), refused);
        // The schedule stops exactly when the window is shown; a refusal
        // leaves the timer to the page's tick.
        if (!c.duringPage && !c.unloaded) {
            EXPECT_EQ(timer.Enabled(), !c.shown);
        }
        if (c.duringPage) {
            EXPECT_FALSE(timer.Enabled());
        }
        auto* logWindow = window->findChild<PageLogWindow*>(QStringLiteral("PageLogWindow"));
        EXPECT_EQ(logWindow && logWindow->isVisible(), c.pageLogShown);

        window.reset();
        boxes.clear();
        dialogs.opened.clear();
        dialogs.owners.clear();
        sendingSimulated = false;
    }
}

// A dialog of the window is open (the Setting dialog the load opened):
// Exit and Setting... only bring the window up, they neither end the
// program under the dialog nor open a second one.
TEST_F(DesktopTrayMenu, WithADialogOpenExitAndSettingOnlyShowTheWindow) {
    storeSettings(QString(), QString()); // incomplete: the load opens the Setting dialog
    create();
    QSignalSpy unloads(window.get(), &frmDesktop::unloaded);
    bool checked = false;
    dialogs.onSetting = [&](SettingDialogInputs&) {
        if (checked)
            return;
        checked = true;
        // Stands for the modal dialog while its own loop runs.
        QWidget modal;
        modal.setWindowModality(Qt::ApplicationModal);
        modal.show();
        choose("mnuTrayExit");
        choose("mnuTraySetting");
        EXPECT_EQ(unloads.size(), 0);
        EXPECT_EQ(dialogs.opened, QStringList{"frmSetting"});
        EXPECT_TRUE(window->isVisible());
    };
    window->Form_Load();
    EXPECT_TRUE(checked);
}
