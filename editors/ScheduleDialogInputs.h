#pragma once

#include <QString>

class Help;
class MessageBoxes;
class SettingStorage;
struct SettingsState;

// What the Schedule dialog works on: the shared settings (its rules shown at
// load and changed by OK), the storage the setting keys write to, whether
// this computer lets the program set wake alarms, and the program's services.
struct ScheduleDialogInputs {
    SettingsState& Settings;
    SettingStorage& Storage;
    QString WakeUnavailable; // why wake alarms cannot be set here; empty when they can
    MessageBoxes& Boxes;
    Help& HelpFile;
};
