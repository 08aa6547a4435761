/*
 * Joins the settings store, the serial controls, the channel senders, the delivery and the page
 * log into one object working on the caller's settings. Construction only connects the parts;
 * loadSettings then fills the settings, and readiness and removeStaleLock judge by what it loaded,
 * so it has to run first.
 */
#include "runtime/PagingRuntime.h"

#include "dispatch/PortNumber.h"
#include "platform/DeliveredData.h"
#include "platform/StandardFolders.h"
#include "platform/serial/RegistryPortMap.h"
#include "schedule/RecordReader.h"
#include "settings/KeyMapSeeder.h"
#include "settings/SettingsCheck.h"

#include <QFileInfo>

namespace {

// Given to the page log in place of the user's settings when failures go out as lines, so
// NoMessages is set without altering the user's own value.
SettingsState quietSettings() {
    SettingsState settings;
    settings.NoMessages = QStringLiteral("1");
    return settings;
}

// Every channel's sender: tone dialing's, on its own serial control, then the others'.
QList<ChannelSender*> withTone(ModemDialogue& tone,
                               const std::vector<std::unique_ptr<ChannelSender>>& senders) {
    // The pointers do not own: the senders stay with the vector and must outlive the list.
    QList<ChannelSender*> pointers{&tone};
    for (const auto& sender : senders)
        pointers.append(sender.get());
    return pointers;
}

} // namespace

// Members initialise in declaration order, not in the order written here: the registry must
// precede the port maps and the store, and the channels must precede the delivery, which takes
// pointers to them.
PagingRuntime::PagingRuntime(SettingsState& settings, QString programFolder, Services services)
    : m_settings(settings), m_logSettings(quietSettings()),
      m_programFolder(std::move(programFolder)), m_readOnly(services.readOnly),
      m_registry(services.readOnly ? Registry::forCurrentUserReadOnly()
                                   : Registry::forCurrentUser()),
      m_serial(registryPortMap(m_registry)), m_channelSerial(registryPortMap(m_registry)),
      m_store(settings, m_registry, m_programFolder, services.boxes),
      m_dialogue(m_pageSettings, m_serial, services.clock, services.boxes, services.pointer),
      m_channelLine(m_channelSerial, services.clock),
      m_channels(ChannelSenders::make(
          {m_pageSettings, m_channelLine, services.clock, services.boxes, services.pointer})),
      m_delivery(settings, withTone(m_dialogue, m_channels), services.clock, &m_pageSettings),
      m_pageLog(StandardFolders::stateFolder(),
                services.logFailuresAsLines ? m_logSettings : settings, services.boxes,
                services.errorLine) {
    // Every page, scheduled, a test or from the command line, leaves a record.
    m_dialogue.setRecorder(&m_pageLog);
    for (const auto& channel : m_channels)
        channel->setRecorder(&m_pageLog);
    m_delivery.setRecorder(&m_pageLog);
}

void PagingRuntime::loadSettings() {
    // A read-only run creates no folder and seeds no key map; if its own is absent, the first
    // delivered folder holding KeyMap.dat serves, and if none does the path stays as it was.
    if (m_readOnly) {
        if (!QFileInfo::exists(m_store.keyMapPath())) {
            for (const QString& folder : DeliveredData::folders()) {
                if (QFileInfo::exists(folder + QStringLiteral("/KeyMap.dat"))) {
                    m_store.setKeyMapFolder(folder);
                    break;
                }
            }
        }
        m_store.LoadSettings();
        return;
    }
    // The folder must exist before the key map is seeded into it.
    StandardFolders::ensureFolder(m_programFolder);
    KeyMapSeeder::seedKeyMap(m_programFolder);
    m_store.LoadSettings();
}

// Gathers problems instead of stopping at the first; keyMapProblem is left untouched for channels
// that do not send key codes.
PagingRuntime::Readiness PagingRuntime::readiness() const {
    Readiness readiness;
    readiness.damagedSettings = m_registry.damage(Registry::Hive::CurrentUser);
    readiness.missing = SettingsCheck::missing(m_settings);
    // Only tone dialing keys a message through the key map.
    if (DeliveryChannels::of(m_settings.Delivery.channel).message !=
        ChannelDescription::Message::KeyCodes)
        return readiness;
    // Pages keyed through a key map that cannot be read, or that lacks codes,
    // would carry wrong codes.
    if (!RecordReader(m_store.keyMapPath()).isOpen())
        readiness.keyMapProblem = QStringLiteral("Unable to access ") + m_store.keyMapPath();
    else
        readiness.keyMapProblem = SettingsCheck::keyMapProblem(m_settings);
    return readiness;
}

bool PagingRuntime::removeStaleLock() const {
    return m_serial.removeStaleLock(portNumberOf(m_settings.ComPort));
}
