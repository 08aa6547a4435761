#pragma once

#include "dispatch/AtReply.h"
#include "dispatch/ChannelDialogue.h"

#include <QByteArray>
#include <QList>

struct PageFailure;

// A page as a text message through a mobile modem, in text mode (3GPP TS
// 27.005): "AT", then "AT+CPIN?" (a SIM that wants its PIN gets the one set,
// or the page fails saying so), "AT+CMGF=1", AT+CSCS="IRA" (the text taken as
// ASCII), AT+CMGS="number",145 (129 for a national number), the prompt
// "> ", the text (at most 160 characters) and Ctrl-Z, answered "+CMGS: <mr>"
// and OK, or "+CMS ERROR: <n>". Each answer is waited for before the next
// command; an answer that does not come in time fails the page.
class SmsDialogue final : public ChannelDialogue {
public:
    using ChannelDialogue::ChannelDialogue;

    static constexpr double CommandTimeout = 10; // an AT command's answer
    static constexpr double PromptTimeout = 10;  // the "> " after AT+CMGS
    static constexpr double SendTimeout = 60;    // the network's answer to the text
    // Line settings: a mobile modem takes any speed; the fastest common one.
    static inline const QString LineSettings = QStringLiteral("115200,N,8,1");

    DeliveryChannel channel() const override { return DeliveryChannel::Sms; }

    // Everything a page sends when the SIM is ready and every answer is the
    // expected one, one write each.
    static QList<QByteArray> plannedWrites(const DeliverySettings& settings,
                                           const QString& message);

protected:
    QString settingsProblem(const QString& message) const override;
    QString lineSettings() const override { return LineSettings; }
    void converse(const QString& message) override;

private:
    // A PIN the SIM refused in this run is not entered again: three wrong
    // PINs lock the SIM until its PUK is entered.
    QString m_refusedPin;

    // Sends a command and gives the modem's complete answer; throws on silence.
    AtReply command(const QByteArray& text, double seconds);
    void unlockSim();
    // A failure for an answer other than OK.
    PageFailure refused(const AtReply& reply, const QByteArray& command);
};
