#pragma once

#include "dispatch/ChannelSenders.h"
#include "dispatch/ModemDialogue.h"
#include "dispatch/PageDelivery.h"
#include "dispatch/PageLog.h"
#include "dispatch/SerialExchange.h"
#include "platform/registry/Registry.h"
#include "platform/serial/TermiosSerialControl.h"
#include "settings/SettingsStore.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class Clock;
class MessageBoxes;
class MousePointer;
struct SettingsState;

// What every front end pages through, built once for the run from the
// user's folders: the settings store over the registry and KeyMap.dat, the
// serial port behind the machine's port map, the run's one modem dialogue
// of tone dialing and the conversations of the other channels (through the
// modem, and with the carrier's servers over the internet), the choice
// among them by the settings (sender) and the page log. The desktop
// program, --headless and the command line differ only in how they tell
// the user (boxes or standard error) and in who asks for a page.
class PagingRuntime {
public:
    struct Services {
        const Clock& clock;
        MessageBoxes& boxes;   // the settings store's and the dialogue's boxes
        MousePointer& pointer; // the hourglass while a page is sent
        // Where the page log reports a log it cannot write when it may not
        // show a box (standard error when empty).
        std::function<void(const QString& line)> errorLine = {};
        // A front end with no event loop after its page (the command line)
        // has no moment to show a box later: the page log reports on
        // errorLine at once, whatever the settings say.
        bool logFailuresAsLines = false;
        // A command that only reads (the dial plan): loading the settings
        // creates and changes no file; see loadSettings.
        bool readOnly = false;
    };

    // What keeps the run from paging; nothing when it may page.
    struct Readiness {
        QStringList missing;   // blank settings by their stored names ("COMPort", ...)
        QString keyMapProblem; // a key map that cannot be read or lacks codes
        // The user's settings hive was damaged: what it held cannot be
        // known, so a front end tells this before calling anything blank.
        QString damagedSettings;
        bool ready() const {
            return missing.isEmpty() && keyMapProblem.isEmpty() && damagedSettings.isEmpty();
        }
    };

    PagingRuntime(SettingsState& settings, QString programFolder, Services services);
    PagingRuntime(const PagingRuntime&) = delete;
    PagingRuntime& operator=(const PagingRuntime&) = delete;

    // The program's folder made, the delivered key map copied in when it has
    // none, and the settings read as the desktop program reads them at start.
    // Read-only, nothing is made or copied: the delivered key map is read in
    // place, and what the load would store stays in memory.
    void loadSettings();
    Readiness readiness() const;

    SettingsStore& store() { return m_store; }
    // Where the setting keys (the Delivery dialog's included) are read and written.
    SettingStorage& settingStorage() { return m_store.storage(); }
    ModemDialogue& dialogue() { return m_dialogue; }
    // Pages through the channel the settings choose: what every front end pages with.
    PageDelivery& sender() { return m_delivery; }
    PageLog& pageLog() { return m_pageLog; }
    // The device the last page's port resolved to ("" before any).
    QString devicePath() const { return m_serial.devicePath(); }
    // Removes the lock of the set port's device that a page cut short by a
    // kill left behind, also when the device is gone; true when one was.
    bool removeStaleLock() const;

private:
    SettingsState& m_settings;
    // The settings of the page under way: the run's, with its recipient's
    // channel and address; every channel reads these.
    SettingsState m_pageSettings;
    SettingsState m_logSettings; // what the page log reads when it reports as lines
    QString m_programFolder;
    bool m_readOnly;
    Registry m_registry;
    TermiosSerialControl m_serial;
    // The other channels' own control of the same port: each dialogue owns
    // its control's events, and only one page at a time opens the port.
    TermiosSerialControl m_channelSerial;
    SettingsStore m_store;
    ModemDialogue m_dialogue;
    SerialExchange m_channelLine;
    // A sender for each channel beside tone dialing, as the channel table lists them.
    std::vector<std::unique_ptr<ChannelSender>> m_channels;
    PageDelivery m_delivery;
    PageLog m_pageLog;
};
