#pragma once

#include "tools/FarSide.h"

#include <QByteArray>
#include <QString>

// A mobile-broadband modem's side of text messages (3GPP TS 27.005, text
// mode): "+CPIN:" for the SIM's state, AT+CPIN to enter its PIN, AT+CMGF to
// choose text mode, AT+CMGS with the number and its type of address, the
// prompt "CR LF > blank", then the text up to Ctrl-Z, answered "+CMGS: <mr>"
// and OK, or "+CMS ERROR: <n>". It checks the text (at most 160 characters of
// the GSM 7-bit alphabet) and the type of address against the number, and
// says so in the transcript; a message it sends is handed over as
// "number: text".
//
// The script makes it a SIM that wants a PIN first, a network that refuses
// the message with an error number, a slow prompt, or no prompt at all.
class MobileModem {
public:
    struct Script {
        QString simPin;        // the SIM wants this PIN before anything is sent; empty: ready
        int cmsError = 0;      // the network refuses every message with this error; 0 sends
        int promptDelayMs = 0; // how long the prompt takes
        bool noPrompt = false; // AT+CMGS is never answered
    };

    MobileModem(Script script, FarSideLine line) : m_script(std::move(script)), m_line(line) {}

    // Answers one AT command line; true when it was one of the modem's text
    // message commands (anything else is left to the plain modem). After the
    // prompt the text follows: see takingText and take.
    bool command(const QByteArray& line);
    bool takingText() const { return m_takingText; }
    // One character of the message's text.
    void take(char character);

private:
    void finishText();

    Script m_script;
    FarSideLine m_line;
    bool m_pinEntered = false;
    bool m_textMode = false;
    bool m_takingText = false;
    QByteArray m_number; // the number of the message being taken
    int m_typeOfAddress = 0;
    QByteArray m_text;
    int m_reference = 0; // the last message reference given
};
