#pragma once

#include "platform/Help.h"
#include "platform/registry/Registry.h"
#include "settings/SettingKeys.h"
#include "settings/SettingStorage.h"
#include "settings/SettingsState.h"
#include "settings/SettingsStore.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempFolders.h"

#include <QLatin1String>
#include <QLineEdit>
#include <QList>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The help, recording the topics asked for.
class RecordingHelp final : public Help {
public:
    void ShowContents() override { calls.append(0); }
    void ShowContext(int context) override { calls.append(context); }
    void ShowTopic(const QString& topic) override { topics.append(topic); }

    QList<int> calls;   // 0 for the contents, else the context number
    QStringList topics; // the topics asked for by name
};

// What a settings dialog's tests work on: the settings storage in a private
// home (the registry and the program's folder in temporary folders), the
// shared settings, scripted message boxes and the recorded help, and the
// dialog once opened. A dialog's own world derives from it and adds what its
// dialog pages through.
template <typename Dialog> class DialogWorld {
public:
    DialogWorld()
        : registry(Registry::forCurrentUser()),
          store(settings, registry, folders.programFolder(), boxes), storage(store.storage()) {}

    // Shows the dialog as the main window opens it, shown and active.
    Dialog& show(std::unique_ptr<Dialog> made) {
        dialog = std::move(made);
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }

    template <typename T> T* child(const char* name) const {
        T* found = dialog->template findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* box(const char* name) const { return child<QLineEdit>(name); }
    // A setting as stored, read through its key as --get reads it.
    QString stored(const char* key) const {
        return SettingKeys::find(QString::fromLatin1(key))->read(storage);
    }

    TempFolders folders; // first: the registry and the program's folder lie in it
    Registry registry;
    SettingsState settings;
    ScriptedMessageBoxes boxes;
    SettingsStore store;
    SettingStorage& storage;
    RecordingHelp help;
    std::unique_ptr<Dialog> dialog;
};
