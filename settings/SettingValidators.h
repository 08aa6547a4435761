#pragma once

#include <QString>
#include <functional>
#include <optional>

class SettingStorage;

// The checks of a new value of a setting, the same the dialogs make: what
// keeps the value from being stored, or empty. A check may look at the other
// settings as stored. The checks of the settings a channel needs let a blank
// value pass: whether the chosen channel can do without it is the channel
// table's to say.
namespace SettingValidators {

using Check = std::function<QString(const QString& value, const SettingStorage& storage)>;

// A switch as the command line takes it: on, 1, yes, true or off, 0, no, false.
std::optional<bool> switchValue(const QString& value);
QString checkSwitch(const QString& value, const SettingStorage& storage);
// Whether an http:// address of the WCTP server is allowed, as stored.
bool plainHttpAllowed(const SettingStorage& storage);

QString checkComPort(const QString& value, const SettingStorage& storage);
QString checkPagingSequence(const QString& value, const SettingStorage& storage);
// A device behind a COM port in the machine's port map; empty for the usual one.
QString checkDevicePath(const QString& value, const SettingStorage& storage);
// Wake alarms only where the program may set them.
QString checkWakeForNextPage(const QString& value, const SettingStorage& storage);
// A whole number from `least` to `most` of `what` ("minutes").
Check checkCount(int least, int most, const QString& what);

QString checkTapNumber(const QString& value, const SettingStorage& storage);
QString checkPagerId(const QString& value, const SettingStorage& storage);
QString checkPassword(const QString& value, const SettingStorage& storage);
QString checkSpeed(const QString& value, const SettingStorage& storage);
QString checkSmsNumber(const QString& value, const SettingStorage& storage);
QString checkPin(const QString& value, const SettingStorage& storage);
QString checkWctpUrl(const QString& value, const SettingStorage& storage);
// The sender's and the recipient's IDs at the carrier; `what` names which.
Check checkWctpId(const QString& what);
QString checkSecurityCode(const QString& value, const SettingStorage& storage);
QString checkCaFile(const QString& value, const SettingStorage& storage);
QString checkSnppHost(const QString& value, const SettingStorage& storage);
QString checkSnppPort(const QString& value, const SettingStorage& storage);
QString checkSnppPagerId(const QString& value, const SettingStorage& storage);
QString checkMailAddress(const QString& value, const SettingStorage& storage);
QString checkMailFrom(const QString& value, const SettingStorage& storage);
QString checkMailSubject(const QString& value, const SettingStorage& storage);
QString checkSendmail(const QString& value, const SettingStorage& storage);

// What keeps a mail address from going into a mail's header as it is, or
// empty: local@domain, with letters, digits and . _ + = - before the @ (not
// a - or . first, so no program takes it for an option) and a domain name
// after it. Nothing else can stand in it: no blank, comma, angle bracket or
// line end that would add a recipient or a header line. `what` names it.
QString mailAddressProblem(const QString& value, const QString& what);
// A mail's subject: printable, on one line, at most MaxMailSubject characters.
QString mailSubjectProblem(const QString& value);
inline constexpr int MaxMailSubject = 100;
// The mail program: a whole path, without control characters; empty for the default.
QString sendmailProblem(const QString& value);

// What keeps a WCTP address from being used, or empty: an https:// address
// (http:// only when plain http is allowed) with a server's name and
// neither a user name nor a password.
QString wctpUrlProblem(const QString& url, bool plainHttpAllowed);

} // namespace SettingValidators
