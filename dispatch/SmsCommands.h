#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The commands that send a text message through a mobile modem in text mode
// (3GPP TS 27.005), each without the carriage return that ends it, and what
// the modem's answers to them mean.
namespace SmsCommands {

inline constexpr char CtrlZ = 0x1a; // ends the text: send it
inline constexpr char Esc = 0x1b;   // ends the text: do not send it
// Characters a text message holds in the GSM 7-bit alphabet.
inline constexpr int MaxTextLength = 160;

QByteArray check();                      // "AT"
QByteArray simState();                   // "AT+CPIN?"
QByteArray enterPin(const QString& pin); // AT+CPIN="1234"
QByteArray textMode();                   // "AT+CMGF=1"
QByteArray characterSet();               // AT+CSCS="IRA": the text as ASCII, "$" included
// AT+CMGS="number",145 for an international number ("+" and the country
// code), 129 for any other.
QByteArray sendTo(const QString& number);
// The text and Ctrl-Z.
QByteArray text(const QString& message);

// The SIM's state in the answer to AT+CPIN?: "READY", "SIM PIN", "SIM PUK",
// ...; empty when the answer holds none.
QString simStateOf(const QStringList& information);
// What a "+CMS ERROR: n" or "+CME ERROR: n" means, for the errors a text
// message meets most ("SMSC address unknown"); empty for others.
QString errorMeaning(const QString& resultLine);
// Bytes up to and with the prompt CR LF ">" blank that asks for the text;
// 0 while it has not come.
qsizetype promptLength(const QByteArray& received);

} // namespace SmsCommands
