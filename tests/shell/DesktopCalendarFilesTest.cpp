/*
 * Drives the import and export commands of the main window with real dialogs, except that the
 * paths a user would pick come from fields of PickedFiles. The preview is modal and holds up
 * trigger() until it closes, so a test first queues a step with whenPreviewOpen() and then
 * triggers the command. The step runs while the preview is open and copies what it sees into local
 * variables, which the test checks once trigger() has returned.
 */
#include "tests/support/QtPrinters.h"
// File > Export... and File > Import... of the main window, with the real
// import preview (frmImport) run modally over it.
#include "schedule/RecordFormat.h"
#include "shell/ModalDialogs.h"
#include "tests/shell/DesktopFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The program's dialogs, with the files the user picks given by the test.
class PickedFiles final : public DesktopDialogs {
public:
    // This and the other dialogs go straight to the real ones; only the two file choosers below
    // are answered by the test.
    void showNewItem(QWidget* owner, ItemEditorInputs inputs) override {
        modal.showNewItem(owner, inputs);
    }
    void showItem(QWidget* owner, ItemEditorInputs inputs) override {
        modal.showItem(owner, inputs);
    }
    void showSetting(QWidget* owner, SettingDialogInputs inputs) override {
        modal.showSetting(owner, inputs);
    }
    void showDelivery(QWidget* owner, DeliveryDialogInputs inputs) override {
        modal.showDelivery(owner, inputs);
    }
    void showSchedule(QWidget* owner, ScheduleDialogInputs inputs) override {
        modal.showSchedule(owner, inputs);
    }
    void showRecipients(QWidget* owner, RecipientsDialogInputs inputs) override {
        modal.showRecipients(owner, inputs);
    }
    void showAbout(QWidget* owner) override { modal.showAbout(owner); }
    // Answers at once with the path the test has set, so no file box waits for a user.
    QString chooseExportFile(QWidget*) override { return exportFile; }
    QString chooseImportFile(QWidget*) override { return importFile; }
    std::optional<CalendarImport::Plan> confirmImport(QWidget* owner,
                                                      ImportPreviewInputs inputs) override {
        return modal.confirmImport(owner, std::move(inputs));
    }

    ModalDialogs modal;
    QString exportFile;
    QString importFile;
};

// Gives one line per top-level row with its columns joined, such as "Mondays.pdt | 09:00 | ON
// CALL", so a whole list can be compared in one check. Child rows are not visited.
QStringList texts(QTreeWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList columns;
        for (int c = 0; c < list->columnCount(); ++c)
            columns.append(list->topLevelItem(i)->text(c));
        lines.append(columns.join(QStringLiteral(" | ")));
    }
    return lines;
}

class DesktopCalendarFiles : public DesktopFixture {
protected:
    // The dialogs and the stored settings must be in place before load(), so that the window
    // starts out with both.
    DesktopCalendarFiles() {
        dialogsInUse = &picked;
        storeCompleteSettings();
        load();
        window->showRequested();
    }
    void trigger(const char* action) { control<QAction>(action)->trigger(); }
    // Runs `step` on the preview when the next command opens it.
    void whenPreviewOpen(std::function<void(QDialog*)> step) {
        // A zero timer fires only once an event loop runs, here the one of the modal preview, so
        // this must be called before trigger(). The step is captured by copy because this method
        // has returned by the time it runs. With the window as context, the timer is dropped if
        // the window goes away first.
        QTimer::singleShot(0, window.get(), [this, step] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            preview = dialog ? dialog->objectName() : QStringLiteral("<none>");
            if (!dialog)
                return;
            step(dialog);
            // A step that presses no closing button, such as the last one of the import test,
            // would leave trigger() waiting for ever, so the dialog is closed here.
            if (dialog->isVisible())
                dialog->reject();
        });
    }

    PickedFiles picked;
    QString preview; // the dialog that opened
};

} // namespace

TEST_F(DesktopCalendarFiles, ImportShowsWhatItAddsAndSkipsBeforeWritingAndThenListsTheItems) {
    // Monday 5 January 2026 is the date on the calendar.
    picked.importFile = folders.root() + QStringLiteral("/rota.ics");
    // The weekly event starts on a Monday and so belongs in Mondays.pdt; the one without a rule
    // belongs in the file of its date, 20260105.pdt. The bytes c3 a9 are an é in UTF-8, and
    // INTERVAL=2 asks for a repeat that the import skips.
    TempFolders::writeFile(
        picked.importFile,
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Hand//Made//EN\r\n"
        "BEGIN:VEVENT\r\nUID:1@hand\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:on call\r\n"
        "DTSTART:20260105T090000\r\nRRULE:FREQ=WEEKLY\r\n"
        "ATTENDEE;CN=NOBODY:mailto:nobody@example.org\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:2@hand\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Caf\xc3\xa9\r\n"
        "DTSTART:20260105T120000\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:3@hand\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:FORTNIGHT\r\n"
        "DTSTART:20260105T130000\r\nRRULE:FREQ=WEEKLY;INTERVAL=2\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n");

    // Cancelled, the preview writes nothing.
    QStringList added, skipped;
    // The lists are read before the click, because the click closes the dialog that owns them.
    whenPreviewOpen([&](QDialog* dialog) {
        added = texts(dialog->findChild<QTreeWidget*>(QStringLiteral("lsvAdded")));
        skipped = texts(dialog->findChild<QTreeWidget*>(QStringLiteral("lsvSkipped")));
        dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    });
    trigger("mnuImport");
    EXPECT_EQ(preview, QStringLiteral("frmImport"));
    // The summary "on call" is stored in capitals.
    EXPECT_EQ(added, QStringList({"Mondays.pdt | 09:00 | ON CALL"}));
    // Two of these lines are events left out; the third reports on the event that is added.
    ASSERT_EQ(skipped.size(), 3);
    EXPECT_TRUE(
        skipped.at(0).startsWith(QStringLiteral("Caf\u00e9 | 2026-01-05 12:00 | \"\u00e9\"")));
    EXPECT_TRUE(skipped.at(1).contains(QStringLiteral("every 2 weeks")));
    // An attendee who is nobody the program knows is named, the item still added.
    EXPECT_TRUE(skipped.at(2).startsWith(QStringLiteral("on call | ")));
    EXPECT_TRUE(skipped.at(2).contains(QStringLiteral("NOBODY")));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Mondays.pdt"))));

    // With unknown characters replaced the café comes in too; Import writes.
    whenPreviewOpen([&](QDialog* dialog) {
        // Ticking the box makes the preview work out its lists again, so it has to come before
        // they are read.
        dialog->findChild<QCheckBox*>(QStringLiteral("chkReplaceUnknown"))->setChecked(true);
        added = texts(dialog->findChild<QTreeWidget*>(QStringLiteral("lsvAdded")));
        dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    trigger("mnuImport");
    // The é turns into a plain E, giving CAFE. The fortnightly event still stays out.
    EXPECT_EQ(added, QStringList({"Mondays.pdt | 09:00 | ON CALL", "20260105.pdt | 12:00 | CAFE"}));
    EXPECT_EQ(rows(), QStringList({"09:00 ON CALL", "12:00 CAFE"}));
    // Comparing the whole file shows that it holds this one record and nothing about the attendee.
    EXPECT_EQ(TempFolders::readFile(path(QStringLiteral("Mondays.pdt"))),
              RecordFormat::encode(QStringLiteral("09:00"), QStringLiteral("ON CALL")));
    EXPECT_TRUE(boxes.shown().isEmpty());

    // A second time everything is there already: Import cannot be pressed.
    bool importable = true;
    whenPreviewOpen([&](QDialog* dialog) {
        // The flag starts as true, so the check below also fails if no preview opens.
        importable = dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->isEnabled();
    });
    trigger("mnuImport");
    EXPECT_FALSE(importable);
}

TEST_F(DesktopCalendarFiles, ExportWritesTheChosenFileAndSaysHowManyItemsWent) {
    addItem(QStringLiteral("Mondays.pdt"), QStringLiteral("09:00"), QStringLiteral("ON CALL"));
    addItem(QStringLiteral("0105.pdt"), QStringLiteral("07:00"), QStringLiteral("BIRTHDAY"));
    picked.exportFile = folders.root() + QStringLiteral("/out.ics");
    trigger("mnuExport");
    EXPECT_TRUE(boxes.showedOne(QStringLiteral("2 items exported to ") + picked.exportFile + u'.',
                                MessageBoxes::Icon::Information));
    const QByteArray text = TempFolders::readFile(picked.exportFile);
    EXPECT_TRUE(text.startsWith("BEGIN:VCALENDAR"));
    // Each recurring item goes out as one event, not as one per date it falls on.
    EXPECT_EQ(text.count("BEGIN:VEVENT"), 2);

    // A folder that cannot take the file: a stop box naming it.
    picked.exportFile = folders.root() + QStringLiteral("/missing/out.ics");
    // The folder "missing" was never made, so the file cannot be created.
    trigger("mnuExport");
    // The box from the first export is still recorded, so the failure brings the count to two and
    // is the last one.
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_TRUE(boxes.shown().last().text.startsWith(
        QStringLiteral("The items could not be exported to ") + picked.exportFile));
}
