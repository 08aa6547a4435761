#pragma once

#include <QString>
#include <optional>

// How pages reach the pager: by tones dialled through a voice modem into a
// numeric paging service (the paging sequence and key map), through a
// paging carrier's alphanumeric terminal (TAP) dialled with a data modem, or
// as a text message (SMS) through a mobile modem. All three use the modem on
// the COM port of the Setting dialog.
enum class DeliveryChannel { Tone, Tap, Sms };

namespace DeliveryChannels {
// "tone", "tap", "sms": the names the settings and the page log use.
QString name(DeliveryChannel channel);
std::optional<DeliveryChannel> fromName(const QString& name);
// For people: "Tone dialing", "Paging terminal (TAP)", "Text message (SMS)".
QString title(DeliveryChannel channel);
} // namespace DeliveryChannels

// The settings of the channels beside tone dialing, and the choice among
// them. The password and the PIN are secrets: kept in a file only the user
// can read, never shown or written anywhere else.
struct DeliverySettings {
    static constexpr int DefaultTapSpeed = 1200;

    DeliveryChannel channel = DeliveryChannel::Tone;
    QString tapNumber;   // the paging terminal's dial-in number
    QString tapPagerId;  // the pager's ID at the terminal
    QString tapPassword; // the terminal's login password, up to 6 characters; may be empty
    int tapSpeed = DefaultTapSpeed; // bits a second on the line: 300, 1200 or 2400
    QString smsNumber;              // the phone number text messages go to
    QString smsPin;                 // the SIM's PIN, entered when the SIM asks; may be empty

    bool operator==(const DeliverySettings&) const = default;
};
