#pragma once

class Help;
class MessageBoxes;
class PageSender;
class MousePointer;
class SettingStorage;
class SettingsStore;
struct SettingsState;

// What the Setting dialog works on: the shared settings and their store, the
// run's one modem dialogue for the test page, and the program's services.
// The main window passes its own; a test passes a store on a temporary
// folder and a modem dialogue on a simulated modem.
struct SettingDialogInputs {
    SettingsState& Settings; // shown at load; SaveSettings / LoadSettings update it
    SettingsStore& Store;    // SaveSettings on OK, LoadSettings on Cancel
    PageSender& Modem;       // SendPage for Test (through the chosen channel), and its outcome
    MessageBoxes& Boxes;
    MousePointer& Pointer; // the busy pointer during a test page
    Help& HelpFile;        // "?" and the help button
    // The stored settings the setting key table's checks may look at; the
    // user's settings read afresh when null.
    const SettingStorage* Storage;
};
