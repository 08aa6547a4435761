/*
 * Judges a new value for a setting before it is stored. The checks return an empty string when the
 * value passes and otherwise the sentence to show the user, so callers test for emptiness. Nothing
 * here writes a setting; where the answer depends on another one, it is read through the storage
 * passed in. Rules that need no storage sit in the functions ending in Problem, and thin checks
 * forward to them, some letting a blank value pass first. Checks with limits or a name to fill in
 * are built as lambdas by a factory.
 */
#include "settings/SettingValidators.h"

#include "settings/DeliverySettings.h"
#include "settings/SettingStorage.h"

#include "platform/VisibleText.h"
#include "platform/WakeAlarm.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace {

// The whole value must match, not a part of it. The group keeps an alternation inside both
// anchors: without it "300|1200|2400" would accept "300x", because the first branch would carry no
// end anchor. \z does not match before a final line end as $ would, so "9" followed by a line feed
// fails "[1-9]".
bool matches(const QString& pattern, const QString& value) {
    return QRegularExpression(QStringLiteral("\\A(?:") + pattern + QStringLiteral(")\\z"))
        .match(value)
        .hasMatch();
}

// Printable text of up to `most` characters: what goes into the request's
// attributes as it is (the XML writer escapes it; control characters no XML
// can carry).
bool printable(const QString& value, int most) {
    // The length counts UTF-16 units, so an emoji uses up two of `most`. An empty value passes
    // both tests.
    return value.size() <= most &&
           !value.contains(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")));
}

} // namespace

namespace SettingValidators {

// There are three outcomes, so a caller must test that a result is there before it reads the bool.
// " ON " is trimmed and lowered to "on" and gives true, "0" gives false, and an empty text or "2"
// gives no result.
std::optional<bool> switchValue(const QString& value) {
    const QString text = value.trimmed().toLower();
    if (QStringList{QStringLiteral("on"), QStringLiteral("1"), QStringLiteral("yes"),
                    QStringLiteral("true")}
            .contains(text))
        return true;
    if (QStringList{QStringLiteral("off"), QStringLiteral("0"), QStringLiteral("no"),
                    QStringLiteral("false")}
            .contains(text))
        return false;
    return std::nullopt;
}

// The test is on the optional, not on the bool in it: "off" yields a held false and still passes.
QString checkSwitch(const QString& value, const SettingStorage&) {
    return switchValue(value) ? QString() : QStringLiteral("use on or off");
}

// Only the exact text "1" allows it. The words switchValue knows, such as "on", are not
// interpreted here, so whatever stores the switch has to write "1".
bool plainHttpAllowed(const SettingStorage& storage) {
    return storage.userValue(QStringLiteral("WctpAllowPlainHttp")) == QStringLiteral("1");
}

QString checkComPort(const QString& value, const SettingStorage&) {
    if (value.isEmpty())
        return QStringLiteral("Modem COM Port cannot be blank.");
    // The value is not trimmed, so " 3" is refused, and so is "10" for its second digit.
    return matches(QStringLiteral("[1-9]"), value)
               ? QString()
               : QStringLiteral("the COM port is one digit, 1 to 9");
}

// The tests run in the order blank, length, control characters, placeholder, and the first failure
// is the only one reported. The position in the control character message counts from 1: a tab
// found at index 4 is reported as character 5.
QString checkPagingSequence(const QString& value, const SettingStorage&) {
    if (value.isEmpty())
        return QStringLiteral("Paging Sequence cannot be blank.");
    if (value.size() > 255)
        return QStringLiteral("the paging sequence holds at most 255 characters");
    // A carriage return would end the modem's command early, an escape
    // reach the modem as a command of its own.
    if (const qsizetype at = VisibleText::firstControl(value); at >= 0)
        return QStringLiteral("the paging sequence holds a control character (%1 at character "
                              "%2); a modem command is one line of printable characters")
            .arg(VisibleText::of(value.at(at)))
            .arg(at + 1);
    // Only an upper-case "<M>" passes, as in the Setting dialog.
    if (!value.contains(QStringLiteral("<M>")))
        return QStringLiteral("Invalid Paging Sequence. Please enter again. (it needs \"<M>\" "
                              "where the message goes)");
    return QString();
}

// A device behind a COM port: a whole path (a service started elsewhere
// finds it too), one line of printable text as a hive value name holds it.
QString checkDevicePath(const QString& value, const SettingStorage&) {
    if (value.isEmpty())
        return QString();
    // Only the text is judged. Nothing looks for the device, so a path can be stored while the
    // modem is unplugged.
    if (!value.startsWith(u'/') || value.size() > 255 ||
        value.contains(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]"))))
        return QStringLiteral("the device is a whole path such as /dev/ttyACM0, without control "
                              "characters (at most 255); empty for the usual device");
    return QString();
}

QString checkWakeForNextPage(const QString& value, const SettingStorage& storage) {
    const QString problem = checkSwitch(value, storage);
    // The order of the two tests matters: the optional is dereferenced only once checkSwitch has
    // found a switch word, so it holds a value there. Switching off returns the empty `problem`
    // and never asks the platform, so it works where wake alarms are unavailable.
    if (!problem.isEmpty() || !*switchValue(value))
        return problem;
    const WakeAlarm alarm;
    return alarm.available() ? QString() : alarm.unavailableReason();
}

Check checkCount(int least, int most, const QString& what) {
    // The limits and the name are captured by value, because the returned check outlives this call
    // and its arguments.
    return [least, most, what](const QString& value, const SettingStorage&) {
        bool isNumber = false;
        const int count = value.trimmed().toInt(&isNumber);
        // toInt yields 0 for blank text, for words and for numbers too large for an int, so
        // without the flag a blank would pass wherever `least` is 0. With limits 0 and 60 for
        // "minutes", " 15 " passes and "61" is answered with "a whole number of minutes from 0 to
        // 60".
        if (isNumber && count >= least && count <= most)
            return QString();
        return QStringLiteral("a whole number of %1 from %2 to %3").arg(what).arg(least).arg(most);
    };
}

QString checkTapNumber(const QString& value, const SettingStorage&) {
    if (value.trimmed().isEmpty())
        return QString();
    // The number as the modem dials it: what the help names, no more.
    if (!matches(QStringLiteral("[0-9*#,]{1,40}"), value) ||
        !value.contains(QRegularExpression(QStringLiteral("[0-9]"))))
        return QStringLiteral("a number to dial: digits, * and #, and , for a pause (at most "
                              "40; no blanks or dashes)");
    return QString();
}

QString checkPagerId(const QString& value, const SettingStorage&) {
    if (value.isEmpty())
        return QString();
    return matches(QStringLiteral("[0-9A-Za-z]{1,16}"), value)
               ? QString()
               : QStringLiteral("the pager ID is 1 to 16 letters and digits");
}

QString checkPassword(const QString& value, const SettingStorage&) {
    // The range from ! to ~ is printable ASCII without the blank. The lower bound of 0 lets an
    // empty password pass, so no separate test for it is needed.
    return matches(QStringLiteral("[!-~]{0,6}"), value)
               ? QString()
               : QStringLiteral("the password is at most 6 characters, without blanks");
}

QString checkSpeed(const QString& value, const SettingStorage&) {
    // There is no way through for a blank value here: an empty text matches none of the three
    // speeds and is refused.
    return matches(QStringLiteral("300|1200|2400"), value)
               ? QString()
               : QStringLiteral("use 300, 1200 or 2400");
}

QString checkSmsNumber(const QString& value, const SettingStorage&) {
    if (value.isEmpty())
        return QString();
    // The plus sign is not counted among the digits, so the longest accepted value is 21
    // characters.
    return matches(QStringLiteral("\\+?[0-9]{3,20}"), value)
               ? QString()
               : QStringLiteral("a phone number: digits, \"+\" and the country code first for an "
                                "international one (3 to 20 digits, no blanks)");
}

QString checkPin(const QString& value, const SettingStorage&) {
    // The question mark makes the whole group optional: either nothing at all, or 4 to 8 digits.
    // "123" falls between the two and is refused.
    return matches(QStringLiteral("([0-9]{4,8})?"), value)
               ? QString()
               : QStringLiteral("the PIN is 4 to 8 digits");
}

QString checkWctpUrl(const QString& value, const SettingStorage& storage) {
    if (value.trimmed().isEmpty())
        return QString();
    return wctpUrlProblem(value, plainHttpAllowed(storage));
}

Check checkWctpId(const QString& what) {
    // `what` is captured by value, so the check can be kept in a table after the caller's string
    // is gone.
    return [what](const QString& value, const SettingStorage&) {
        if (value.trimmed().isEmpty())
            return QString();
        return printable(value, 128)
                   ? QString()
                   : QStringLiteral("the %1 is at most 128 characters, without control "
                                    "characters")
                         .arg(what);
    };
}

QString checkSecurityCode(const QString& value, const SettingStorage&) {
    return printable(value, 64) ? QString()
                                : QStringLiteral("the security code is at most 64 characters, "
                                                 "without control characters");
}

// A certificate file as the carrier or a test gives it: PEM text.
QString checkCaFile(const QString& value, const SettingStorage&) {
    if (value.isEmpty())
        return QString();
    QFile file(value);
    // isFile() turns away directories, and opening the file proves that this user can read it.
    if (!QFileInfo(value).isFile() || !file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: no such file can be read").arg(value);
    // The read is bounded so that a huge file named by mistake is not loaded whole. The marker has
    // to lie within the first 4,194,304 bytes. Only the marker is looked for; the certificate
    // itself is not parsed here.
    constexpr qint64 LargestCaFile = 4 * 1024 * 1024;
    if (!file.read(LargestCaFile).contains("-----BEGIN CERTIFICATE-----"))
        return QStringLiteral("%1 holds no certificate in PEM form (-----BEGIN "
                              "CERTIFICATE-----)")
            .arg(value);
    return QString();
}

QString checkSnppHost(const QString& value, const SettingStorage&) {
    if (value.trimmed().isEmpty())
        return QString();
    // The first alternative is a name or an IPv4 address of at most 1 + 252 = 253 characters. The
    // second is there for IPv6 addresses, which hold colons and may start with one, such as "::1".
    // Only the form is judged, with no lookup of the host.
    return matches(QStringLiteral("[A-Za-z0-9]([A-Za-z0-9.-]{0,252})|[0-9A-Fa-f:.]{2,45}"), value)
               ? QString()
               : QStringLiteral("a host name (letters, digits, dots and dashes) or an IP "
                                "address");
}

QString checkSnppPort(const QString& value, const SettingStorage&) {
    bool isNumber = false;
    const int port = value.trimmed().toInt(&isNumber);
    // An empty text fails the conversion and is refused, as are "0" and "65536". Blanks around the
    // number are tolerated.
    return isNumber && port >= 1 && port <= 65535 ? QString()
                                                  : QStringLiteral("a TCP port, 1 to 65535");
}

QString checkSnppPagerId(const QString& value, const SettingStorage&) {
    if (value.isEmpty())
        return QString();
    // A blank would start a further argument of the PAGE command.
    return matches(QStringLiteral("[!-~]{1,64}"), value)
               ? QString()
               : QStringLiteral("the pager ID is 1 to 64 characters, without blanks");
}

QString checkMailAddress(const QString& value, const SettingStorage&) {
    if (value.trimmed().isEmpty())
        return QString();
    return mailAddressProblem(value, QStringLiteral("the pager's mail address"));
}

QString checkMailFrom(const QString& value, const SettingStorage&) {
    if (value.isEmpty())
        return QString();
    // Only a truly empty value passes above; a value of blanks alone gets here and fails the
    // pattern.
    return mailAddressProblem(value, QStringLiteral("the sender's address"));
}

QString checkMailSubject(const QString& value, const SettingStorage&) {
    return mailSubjectProblem(value);
}

QString checkSendmail(const QString& value, const SettingStorage&) {
    return sendmailProblem(value);
}

QString mailAddressProblem(const QString& value, const QString& what) {
    constexpr int LongestAddress = 254;
    // One part of the domain name: it starts and ends with a letter or digit, has hyphens only
    // inside, and is at most 1 + 61 + 1 = 63 characters long. The optional group lets a single
    // character stand alone.
    const QString label = QStringLiteral("[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?");
    // The local part is at most 1 + 63 = 64 characters, and the whole address has its own limit.
    // The dotted parts may repeat zero times, so "pager@localhost" passes. An empty value fails,
    // which is why the checks above deal with blanks before they call this.
    if (value.size() <= LongestAddress &&
        matches(QStringLiteral("[A-Za-z0-9_+=][A-Za-z0-9._+=-]{0,63}@") + label +
                    QStringLiteral("(?:\\.") + label + QStringLiteral(")*"),
                value))
        return QString();
    return QStringLiteral("%1 is a mail address such as 5551234@gateway.example: letters, "
                          "digits and . _ + = - before the @ (not - or . first), a domain name "
                          "after it, without blanks or control characters")
        .arg(what);
}

QString mailSubjectProblem(const QString& value) {
    // The C1 controls and the line separators too: a mail reader may break the line there.
    return value.size() <= MaxMailSubject && VisibleText::firstControl(value) < 0
               ? QString()
               : QStringLiteral("the subject is at most %1 characters, without control "
                                "characters")
                     .arg(MaxMailSubject);
}

QString sendmailProblem(const QString& value) {
    if (value.isEmpty())
        return QString();
    // The file is not looked up, so a mail program can be named before it is installed.
    return value.size() <= 255 && value.startsWith(u'/') && VisibleText::firstControl(value) < 0
               ? QString()
               : QStringLiteral("the mail program is a whole path such as %1, without control "
                                "characters (at most 255); empty for %1")
                     .arg(DeliverySettings::DefaultSendmail);
}

// The tests go from the form of the address to what it gives away: first a usable URL, then no
// credentials, then the scheme. An address with several problems is answered with the first. A
// blank value is refused here for want of a host; checkWctpUrl lets it pass before calling.
QString wctpUrlProblem(const QString& value, bool plainHttpAllowed) {
    const QString text = value.trimmed();
    // Strict mode reports a malformed address as invalid, where the default tolerant mode would
    // try to repair it and so accept something other than what was typed.
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QStringLiteral("https") && scheme != QStringLiteral("http")) ||
        text.contains(u' '))
        return QStringLiteral("the carrier's WCTP address: https://, the server's name and the "
                              "path, e.g. https://wctp.example.com/wctp");
    // A name and password in the address would be shown and logged with it.
    if (!url.userInfo().isEmpty())
        return QStringLiteral("put no user name or password in the address; the carrier's "
                              "security code goes in wctp.security-code");
    // https passes whatever the switch says; `plainHttpAllowed` matters for http alone.
    if (scheme == QStringLiteral("http") && !plainHttpAllowed)
        return QStringLiteral("a plain http:// address sends the message and the security code "
                              "unencrypted: use https://, or allow plain http "
                              "(wctp.allow-plain-http) first");
    return QString();
}

} // namespace SettingValidators
