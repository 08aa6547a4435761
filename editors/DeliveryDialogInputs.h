#pragma once

class Help;
class MessageBoxes;
class PageSender;
class SettingStorage;
struct SettingsState;

// What the Delivery dialog works on: the shared settings (their delivery
// part shown at load, changed by a test page and by OK), the storage the
// setting keys write to, the run's page sender for the test page, and the
// program's services.
struct DeliveryDialogInputs {
    SettingsState& Settings; // Delivery shown at load; ComPort named
    SettingStorage& Storage; // OK stores through the setting keys; Cancel reads back
    PageSender& Sender;      // SendPage for Test, through the dialog's channel
    MessageBoxes& Boxes;
    Help& HelpFile;
};
