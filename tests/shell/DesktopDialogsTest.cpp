/*
 * Drives real dialogs through the window's own commands. A command does not return until its
 * dialog closes, so each test first queues a step that runs inside the dialog's own event loop,
 * fills in or reads its fields and makes sure it closes. The dialog's name and parent are kept in
 * the class and checked once the command is back.
 */
#include "tests/support/QtPrinters.h"
// The main window opens the real dialogs modally over itself.
#include "shell/ModalDialogs.h"
#include "shell/frmAbout.h"
#include "tests/shell/DesktopFixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

class DesktopDialogs_ : public DesktopFixture {
protected:
    // create() hands the window whatever dialogsInUse points to, so the pointer must be changed
    // before the first load(), as it is here.
    DesktopDialogs_() { dialogsInUse = &modal; }

    void loadShown() {
        storeCompleteSettings();
        load();
        window->showRequested();
    }
    // Runs `step` with the modal dialog that the next command opens; the
    // dialog is closed afterwards if the step left it open.
    void whenOpen(std::function<void(QDialog*)> step) {
        // The zero timer fires once an event loop runs, which is the dialog's own. `step` is
        // captured by copy because whenOpen has returned by then.
        QTimer::singleShot(0, window.get(), [this, step] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            opened = dialog ? dialog->objectName() : QStringLiteral("<none>");
            if (!dialog)
                return;
            owner = dialog->parentWidget();
            step(dialog);
            // A step that clicked OK has already closed the dialog. Otherwise reject() ends its
            // loop, without which the command and the test would hang.
            if (dialog->isVisible())
                dialog->reject();
        });
    }

    ModalDialogs modal;
    QString opened;
    QWidget* owner = nullptr;
};

TEST_F(DesktopDialogs_, AddRunsTheNewItemDialogWhichAddsTheRow) {
    loadShown();
    whenOpen([](QDialog* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("txtTime"))->setText(QStringLiteral("10:00"));
        dialog->findChild<QLineEdit*>(QStringLiteral("txtMessage"))
            ->setText(QStringLiteral("HELLO"));
        dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    control<QPushButton>("cmdAdd")->click();
    EXPECT_EQ(opened, "frmNewItem");
    EXPECT_EQ(owner, window.get());
    EXPECT_EQ(rows(), QStringList({"10:00 HELLO"}));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("20260105.pdt"))));
    EXPECT_FALSE(timer.Enabled());
}

TEST_F(DesktopDialogs_, EditRunsTheEditItemDialogOnTheSelectedRow) {
    addItem(QStringLiteral("Mondays.pdt"), QStringLiteral("09:00"), QStringLiteral("WEEKLY"));
    loadShown();
    // Rows are selected by numbers from 1, so this is the single weekly item.
    window->DayList().setSelected(1);
    QString shownTime;
    whenOpen([&](QDialog* dialog) {
        shownTime = dialog->findChild<QLineEdit*>(QStringLiteral("txtTime"))->text();
    });
    control<QPushButton>("cmdEdit")->click();
    EXPECT_EQ(opened, "frmItem");
    EXPECT_EQ(owner, window.get());
    EXPECT_EQ(shownTime, "09:00");
}

TEST_F(DesktopDialogs_, SettingAndAboutRunModallyOverTheWindow) {
    loadShown();
    whenOpen([](QDialog*) {});
    control<QAction>("mnuSetting")->trigger();
    EXPECT_EQ(opened, "frmSetting");
    EXPECT_EQ(owner, window.get());
    whenOpen([](QDialog*) {});
    control<QAction>("mnuAbout")->trigger();
    EXPECT_EQ(opened, "frmAbout");
    EXPECT_EQ(owner, window.get());
    EXPECT_FALSE(timer.Enabled());
}
