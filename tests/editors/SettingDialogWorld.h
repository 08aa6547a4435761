#pragma once

#include "dispatch/ModemDialogue.h"
#include "dispatch/PageAttempt.h"
#include "dispatch/PageRecorder.h"
#include "editors/frmSetting.h"
#include "platform/desktop/QtMousePointer.h"
#include "platform/registry/Registry.h"
#include "platform/serial/RegistryPortMap.h"
#include "platform/serial/TermiosSerialControl.h"
#include "settings/KeyMapSeeder.h"
#include "settings/SettingsState.h"
#include "tests/editors/DialogWorld.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempFolders.h"
#include "tools/ModemSimulator.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

// The outcome of every page the dialogue was asked for, as SendPage returned it.
class RecordedOutcomes final : public PageRecorder {
public:
    void record(const PageAttempt& attempt) override { pages.append(attempt); }
    QList<PageAttempt> pages;
};

// Everything the Setting dialog works on, real where it can be: the settings
// store on a temporary folder with the delivered key map, the run's modem
// dialogue on the real serial layer whose port map puts the modem simulator
// behind COM3, the Qt mouse pointer. Message boxes, help and the outcome of
// each page are recorded.
//
// Stored at the start: the default paging sequence, COM port "4" (not the
// simulator), NoMessages "0", no autostart, the delivered key map.
class SettingDialogWorld : public DialogWorld<frmSetting> {
public:
    static constexpr int SimulatorPort = 3;
    static inline const QString DefaultSequence = QStringLiteral("ATM2X4DT12345678,,,,#<M>**,");

    explicit SettingDialogWorld(ModemSimulator::Script script = {}, bool seedKeyMap = true)
        : modem(std::move(script)), port(registryPortMap(registry), locks.path()),
          dialogue(settings, port, clock, boxes, pointer) {
        dialogue.setRecorder(&outcomes);
        settings.ExePath = QStringLiteral("/opt/tamsel-quorvane/bin/tamsel-quorvane");
        modem.start();
        mapSimulatorPort();
        if (seedKeyMap) {
            EXPECT_TRUE(KeyMapSeeder::seedKeyMap(folders.programFolder(), {TQ_BUILD_DATA_DIR}));
            store.LoadSettings();
            store.SaveSettings(DefaultSequence, QStringLiteral("4"), false, false, keyMapRows());
        }
        store.LoadSettings();
        stored = settings;
        boxes.clear();
    }

    SettingDialogInputs inputs(MessageBoxes* dialogBoxes = nullptr) {
        return {settings, store, dialogue, dialogBoxes ? *dialogBoxes : boxes, pointer, help};
    }

    // Opens the dialog as the main window does, shown and active; its own
    // boxes are the scripted ones unless others are given.
    frmSetting& open(MessageBoxes* dialogBoxes = nullptr) {
        return show(std::make_unique<frmSetting>(nullptr, inputs(dialogBoxes)));
    }

    QTreeWidget* list() const { return child<QTreeWidget>("lsvKeyMap"); }
    QLineEdit* codeBox() const { return box("txtCode"); }

    QList<KeyMapEntry> keyMapRows() const {
        return QList<KeyMapEntry>(settings.KeyMap.begin(), settings.KeyMap.end());
    }
    // The Code the dialog's list shows in row i (1-based).
    QString codeShown(int row) const { return list()->topLevelItem(row - 1)->text(1); }
    void selectRow(int row) const { list()->setCurrentItem(list()->topLevelItem(row - 1)); }

    QByteArray keyMapFile() const {
        return TempFolders::readFile(folders.programFolder() + QStringLiteral("/KeyMap.dat"));
    }
    // A text value of the user's key as stored, without its terminating NUL.
    QString registryValue(const QString& name) const {
        Registry reader = Registry::forCurrentUser();
        Registry::Key key = Registry::Key::Invalid;
        reader.createKey(Registry::Hive::CurrentUser, QStringLiteral("Software\\Tamsel Quorvane"),
                         QString(), &key);
        std::array<char, 4096> buffer{};
        const auto result = reader.queryValue(key, name, buffer);
        reader.closeKey(key);
        if (result.status != Registry::Status::Success)
            return QStringLiteral("<none>");
        return QString::fromLatin1(buffer.data(), qsizetype(result.size) - 1);
    }

    // Key presses go where the keyboard focus is, as a user's would.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, modifiers);
    }
    static void type(const QString& text) {
        for (const QChar c : text) {
            QWidget* target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr);
            QTest::keyClick(target, c.toLatin1());
        }
    }
    // Lets deferred work (the blank-code refusal) run.
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    SettingsState stored; // the shared settings as loaded from storage at the start
    FakeClock clock{QDate(2026, 3, 2), 8 * 3600};
    QTemporaryDir locks;
    ModemSimulator modem;
    TermiosSerialControl port;
    QtMousePointer pointer;
    RecordedOutcomes outcomes; // what each page ended with, unless a test sets its own recorder
    ModemDialogue dialogue;

private:
    void mapSimulatorPort() {
        Registry::Key key = Registry::Key::Invalid;
        registry.createKey(Registry::Hive::LocalMachine,
                           QStringLiteral("HARDWARE\\DEVICEMAP\\SERIALCOMM"), QString(), &key);
        registry.setValue(key, modem.devicePath(), Registry::ValueType::String,
                          Registry::stringData(QStringLiteral("COM%1").arg(SimulatorPort)));
        registry.closeKey(key);
    }
};
