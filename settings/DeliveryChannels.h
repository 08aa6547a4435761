#pragma once

#include "settings/SettingValidators.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>

class SettingStorage;
struct DeliverySettings;

// How pages reach the pager: by tones dialled through a voice modem into a
// numeric paging service (the paging sequence and key map), through a
// paging carrier's alphanumeric terminal (TAP) dialled with a data modem, as
// a text message (SMS) through a mobile modem, or over the internet to the
// carrier's server, as WCTP (XML over HTTPS) or SNPP (a line protocol over
// TCP), or as e-mail to the carrier's gateway through the machine's mail
// system. Each is described once, in the table of DeliveryChannels.cpp.
enum class DeliveryChannel { Tone, Tap, Sms, Wctp, Snpp, Mail };

// One setting of a channel: its setting key, where it is stored, its check,
// whether the channel can page without it, and how people know it.
struct ChannelSetting {
    enum class Need {
        No,               // the channel pages without it
        WhenChosen,       // it cannot be blank while the channel is chosen
        CheckedWhenChosen // ... and its stored value is checked when the channel is chosen
    };
    // Where DeliverySettings holds the value: text, a number or a switch.
    using Field = std::variant<QString DeliverySettings::*, int DeliverySettings::*,
                               bool DeliverySettings::*>;

    QString key;    // "tap.number": the name --get and --set take
    QString stored; // "TapNumber": the value of the user's key; a secret's name in the secrets file
    QString meaning; // one sentence for --list-settings and --help
    // For people: the Delivery dialog's name of it ("Pager ID") or what it
    // is ("the paging terminal's number").
    QString label;
    SettingValidators::Check check; // the value's form; a blank value passes
    Field field;
    Need need = Need::No;
    bool secret = false;   // kept in the private file, shown as "***"
    QString fallback = {}; // read when nothing is stored
    // How it is read and written when not as the text stored under `stored`
    // (empty: as stored).
    std::function<QString(const SettingStorage&)> read = {};
    std::function<QString(SettingStorage&, const QString&)> write = {};

    bool needed() const { return need != Need::No; }
    // The label within a sentence: "the pager ID", "the paging terminal's number".
    QString inSentence() const;
    // The value in DeliverySettings as --set takes it ("on"/"off" for a switch).
    QString valueIn(const DeliverySettings& settings) const;
    // Puts a value as --get gives it into DeliverySettings; a number that is
    // not one leaves the field as it is.
    void setIn(DeliverySettings& settings, const QString& value) const;
    bool isNumber() const { return std::holds_alternative<int DeliverySettings::*>(field); }
    bool isSwitch() const { return std::holds_alternative<bool DeliverySettings::*>(field); }
};

// One channel: what it is called, how it reaches the pager and what it needs.
struct ChannelDescription {
    enum class Route {
        Modem,  // through the modem on the Setting dialog's COM port
        Network // over the internet to the carrier's server or mail gateway; no modem
    };
    enum class Message {
        Text,    // the message goes as text
        KeyCodes // keyed through the key map into the Setting dialog's paging sequence
    };

    DeliveryChannel channel;
    QString name;  // "tap": what the settings and the page log call it
    QString title; // "Paging terminal (TAP)": for people
    // How it goes, among the choices of the setting "channel": "a paging
    // carrier's terminal dialled with a data modem".
    QString way;
    Route route;
    Message message;
    QString helpTopic;              // the help document's topic of the channel (its anchor)
    QList<ChannelSetting> settings; // in the order --list-settings shows them
    // Settings of another channel it pages with too ("wctp.timeout" for SNPP).
    QStringList alsoUses = {};

    bool usesModem() const { return route == Route::Modem; }
    // Every setting it pages with: its own, then those it also uses.
    QList<const ChannelSetting*> settingsUsed() const;
};

namespace DeliveryChannels {

// Every channel, in the order they are offered.
const QList<ChannelDescription>& all();
const ChannelDescription& of(DeliveryChannel channel);
// The channel setting of that key, or nullptr.
const ChannelSetting* setting(const QString& key);

// "tone", "tap", "sms", "wctp", "snpp", "mail": the names the settings and the page log use.
QString name(DeliveryChannel channel);
std::optional<DeliveryChannel> fromName(const QString& name);
// For people: "Tone dialing", "Paging terminal (TAP)", ...
QString title(DeliveryChannel channel);
// "tone, tap, sms, wctp, snpp or mail": the names a channel is chosen by.
QString names();
// "tone (tone dialing through ...), tap (...), ... or mail (...)": each name with its way.
QString ways();
// Whether the channel pages through the modem on the COM port.
bool usesModem(DeliveryChannel channel);

// The first setting the channel needs that is blank in `settings`, as a
// page's refusal: "the pager ID (tap.pager-id) is blank"; empty when none is.
QString blankNeed(DeliveryChannel channel, const DeliverySettings& settings);

} // namespace DeliveryChannels
