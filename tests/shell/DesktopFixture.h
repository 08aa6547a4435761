#pragma once

#include "ProgramIdentity.h"
#include "dispatch/ModemDialogue.h"
#include "platform/Help.h"
#include "platform/MousePointer.h"
#include "platform/registry/Registry.h"
#include "platform/serial/TermiosSerialControl.h"
#include "platform/tray/SystemTray.h"
#include "schedule/DayFiles.h"
#include "settings/KeyMapSeeder.h"
#include "settings/SettingStorage.h"
#include "settings/SettingsStore.h"
#include "shell/DesktopDialogs.h"
#include "shell/Global.h"
#include "shell/frmDesktop.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeTimer.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempFolders.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// What the main window opened, in order, with what it told the dialogs.
class RecordingDialogs final : public DesktopDialogs {
public:
    struct ItemDialog {
        QString DateLabel;
        QDate CalendarValue;
        int CalendarDay = 0;
        DayFileSet FileNames;
        QStringList WeekdayFileNames;
        int selectedRow = 0;
    };

    void showNewItem(QWidget* owner, ItemEditorInputs inputs) override {
        record(QStringLiteral("frmNewItem"), owner, inputs);
    }
    void showItem(QWidget* owner, ItemEditorInputs inputs) override {
        record(QStringLiteral("frmItem"), owner, inputs);
    }
    void showSetting(QWidget* owner, SettingDialogInputs inputs) override {
        opened.append(QStringLiteral("frmSetting"));
        owners.append(owner);
        if (onSetting)
            onSetting(inputs);
    }
    void showDelivery(QWidget* owner, DeliveryDialogInputs) override {
        opened.append(QStringLiteral("frmDelivery"));
        owners.append(owner);
    }
    void showSchedule(QWidget* owner, ScheduleDialogInputs) override {
        opened.append(QStringLiteral("frmSchedule"));
        owners.append(owner);
    }
    void showRecipients(QWidget* owner, RecipientsDialogInputs inputs) override {
        opened.append(QStringLiteral("frmRecipients"));
        owners.append(owner);
        if (onRecipients)
            onRecipients(inputs);
    }
    void showAbout(QWidget* owner) override {
        opened.append(QStringLiteral("frmAbout"));
        owners.append(owner);
    }

    QString chooseExportFile(QWidget* owner) override {
        opened.append(QStringLiteral("Export"));
        owners.append(owner);
        return QString();
    }
    QString chooseImportFile(QWidget* owner) override {
        opened.append(QStringLiteral("Import"));
        owners.append(owner);
        return QString();
    }
    std::optional<CalendarImport::Plan> confirmImport(QWidget* owner,
                                                      ImportPreviewInputs) override {
        opened.append(QStringLiteral("frmImport"));
        owners.append(owner);
        return std::nullopt;
    }

    QStringList opened;
    QList<QWidget*> owners;
    QList<ItemDialog> itemDialogs;
    std::function<void(SettingDialogInputs&)> onSetting;       // runs while the dialog is "open"
    std::function<void(RecipientsDialogInputs&)> onRecipients; // runs while the dialog is "open"

private:
    void record(const QString& name, QWidget* owner, const ItemEditorInputs& inputs) {
        opened.append(name);
        owners.append(owner);
        itemDialogs.append({inputs.DateLabel, inputs.CalendarValue, inputs.CalendarDay,
                            inputs.FileNames, inputs.WeekdayFileNames, inputs.DayList.selected()});
    }
};

// Help calls, recorded: -1 for the contents, else the context number.
class RecordingHelp final : public Help {
public:
    void ShowContents() override { calls.append(-1); }
    void ShowContext(int context) override { calls.append(context); }
    void ShowTopic(const QString& topic) override { topics.append(topic); }
    QList<int> calls;
    QStringList topics; // the topics asked for by name
};

class StillPointer final : public MousePointer {
public:
    void set(Shape shape) override { m_shape = shape; }
    Shape current() const override { return m_shape; }

private:
    Shape m_shape = Shape::Default;
};

// The main window over a temporary program folder and registry, with a
// fake clock (Monday 5 January 2026, 08:00), scripted message boxes, a
// timer ticked by hand, recorded dialogs and help, and a tray whose
// presence the test decides.
class DesktopFixture : public ::testing::Test {
protected:
    DesktopFixture() {
        KeyMapSeeder::seedKeyMap(folders.programFolder(), {QStringLiteral(TQ_BUILD_DATA_DIR)});
    }
    ~DesktopFixture() override { window.reset(); }

    void create() {
        window = std::make_unique<frmDesktop>(
            G, DesktopServices{clock,
                               boxes,
                               pointer,
                               help,
                               store,
                               modem,
                               timer,
                               tray,
                               *dialogsInUse,
                               folders.programFolder(),
                               QStringLiteral("/opt/tq/bin/tamsel-quorvane"),
                               QStringLiteral("/opt/tq/share/help/Lumrik.html"),
                               [this] { return trayThere; },
                               removeFile,
                               pageLog,
                               notifications,
                               nullptr,
                               [this] { return pageBeingSent(); },
                               stateFolder,
                               settingStorageInUse});
    }
    void load() {
        if (!window)
            create();
        window->Form_Load();
    }

    // The stored settings the load reads.
    void storeSettings(const QString& comPort, const QString& pageSequence) {
        Registry::Key key = Registry::Key::Invalid;
        registry.createKey(Registry::Hive::CurrentUser, ProgramIdentity::UserKey, QString(), &key);
        registry.setValue(key, QStringLiteral("COMPort"), Registry::ValueType::String,
                          Registry::stringData(comPort));
        registry.setValue(key, QStringLiteral("PageSequence"), Registry::ValueType::String,
                          Registry::stringData(pageSequence));
        registry.closeKey(key);
    }
    void storeCompleteSettings() {
        storeSettings(QStringLiteral("1"), QStringLiteral("ATDT12345678,,#<M>**,"));
    }

    void addItem(const QString& fileName, const QString& time, const QString& message) {
        DayFiles(folders.programFolder()).AppendItem(fileName, time, message);
    }
    QString path(const QString& fileName) const {
        return folders.programFolder() + QLatin1Char('/') + fileName;
    }
    // The day list as "time message" texts.
    QStringList rows() {
        QStringList texts;
        for (const RowList::Row& row : window->DayList().rows())
            texts << row.text + QLatin1Char(' ') + row.subItem;
        return texts;
    }
    template <typename T> T* control(const char* name) {
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    TempFolders folders;
    FakeClock clock{QDate(2026, 1, 5), 8 * 3600};
    ScriptedMessageBoxes boxes;
    StillPointer pointer;
    RecordingHelp help;
    Registry registry{
        folders.configFolder(),
        {ProgramIdentity::RunKey, ProgramIdentity::RunValueName,
         AutostartEntry(folders.autostartFolder(), ProgramIdentity::AutostartEntryName)}};
    Global G;
    SettingsStore store{G.Settings, registry, folders.programFolder(), boxes};
    TermiosSerialControl serial{[](int) { return QString(); }};
    ModemDialogue modem{G.Settings, serial, clock, boxes, pointer};
    // A page counts as being sent while the modem dialogue sends one, or while
    // a test says so without a real page.
    bool sendingSimulated = false;
    bool pageBeingSent() const { return sendingSimulated || modem.isSending(); }
    FakeTimer timer;
    bool trayThere = true;
    SystemTray tray{[this] { return trayThere; }};
    RecordingDialogs dialogs;
    DesktopDialogs* dialogsInUse = &dialogs; // the dialogs the window opens
    // Purge's file deletion; the real one when empty.
    std::function<bool(const QString&)> removeFile;
    PageLog* pageLog = nullptr;             // the page log, when the test keeps one
    Notifications* notifications = nullptr; // the balloon messages; the tray's when null
    QString stateFolder; // where the schedule keeps what it paged; in memory when empty
    SettingStorage& settingStorage = store.storage();
    SettingStorage* settingStorageInUse = nullptr; // the Delivery dialog's; not offered when null
    std::unique_ptr<frmDesktop> window;
};
