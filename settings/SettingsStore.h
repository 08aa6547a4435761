#pragma once

#include "settings/KeyMapEntry.h"
#include "settings/SettingStorage.h"
#include "settings/SettingsState.h"

#include <QList>
#include <QString>

class MessageBoxes;
class Registry;

// Moves the settings between the shared settings state and their storage:
// three values under the user's key "Software\Tamsel Quorvane", the Run
// value that starts the program with the desktop session, and KeyMap.dat in
// the program's folder. LoadSettings also reads the delivery channel's
// settings (see DeliveryStore), which the Delivery dialog and the command
// line write.
//
// Registry steps never report failures; a key map that cannot be read or
// written ends the routine with a stop box (unless NoMessages says
// otherwise) and leaves the steps done so far in place.
class SettingsStore {
public:
    SettingsStore(SettingsState& state, Registry& registry, const QString& programFolder,
                  MessageBoxes& messageBoxes);

    // Fills the shared settings state from the registry and KeyMap.dat.
    void LoadSettings();
    // Takes the Setting dialog's values into the shared settings state and
    // stores them. keyMapRows are the dialog's key map list, row 1 first.
    void SaveSettings(const QString& pageSequence, const QString& comPort, bool noMessagesChecked,
                      bool autoLaunchChecked, const QList<KeyMapEntry>& keyMapRows);
    // Makes the desktop session start the program (ExePath) at login.
    void EnableAutoLaunch();
    // Stops the desktop session from starting the program.
    void DisableAutoLaunch();

    // Where the settings are kept: what the table of setting keys, the
    // Delivery dialog and the command line read and write.
    SettingStorage& storage() { return m_storage; }

    QString keyMapPath() const;
    // Reads (and would write) KeyMap.dat in folder instead of the program's
    // folder: a command that only reads takes the delivered key map in place
    // when the user has none yet, rather than copying it in.
    void setKeyMapFolder(const QString& folder) { m_keyMapFolder = folder; }

private:
    void reportFailure(int number, const QString& description, const QString& after);

    SettingsState& m_state;
    SettingStorage m_storage;
    QString m_keyMapFolder; // holds KeyMap.dat: the program's folder
    MessageBoxes& m_messageBoxes;
};
