/*
 * Holds one table describing each way a page can be delivered, and answers the questions about
 * channels and their settings from it. describeChannels builds the rows, all() keeps them for the
 * rest of the run, and the lookups by channel, key or name search that list, so their references
 * and pointers lead into it. A setting's row carries a pointer to its member in DeliverySettings,
 * through which valueIn and setIn turn the typed value into text and back. Choice lists and
 * refusal sentences are put together from the same rows, so a new row appears in them without
 * further code.
 */
#include "settings/DeliveryChannels.h"

#include "settings/DeliverySettings.h"
#include "settings/SettingStorage.h"

#include <QFileInfo>

namespace {

using namespace SettingValidators;
using Need = ChannelSetting::Need;
using Route = ChannelDescription::Route;
using Message = ChannelDescription::Message;

// "a, b or c".
QString oneOf(QStringList every) {
    // The list is the function's own copy, so taking the last name off leaves the caller's
    // untouched. It must not be empty, and reads properly from two names on: tone, tap, mail gives
    // "tone, tap or mail", while a single name would come out with " or " before it.
    const QString last = every.takeLast();
    return every.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// setIn recognises a switch by the exact word "on" given here, so the two must change together.
QString onOff(bool on) {
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

// The channels, each with its settings. A new channel is a row here, the
// conversation of its own in dispatch/ and its frame in the Delivery dialog.
QList<ChannelDescription> describeChannels() {
    using D = DeliverySettings;
    // Rows are filled by position, in the order the header declares the members. To reach a later
    // member the ones before it must be written out, which is why a setting with a write function
    // but no read function spells out false, QString() and nullptr first. The order of rows
    // matters too: it is the order channels are listed in, and the first row is what of() falls
    // back to.
    return {
        {DeliveryChannel::Tone,
         QStringLiteral("tone"),
         QStringLiteral("Tone dialing"),
         QStringLiteral("tone dialing through a voice modem, the paging sequence and key map"),
         Route::Modem,
         Message::KeyCodes,
         QStringLiteral("delivery"),
         {}},
        {DeliveryChannel::Tap,
         QStringLiteral("tap"),
         QStringLiteral("Paging terminal (TAP)"),
         QStringLiteral("a paging carrier's terminal dialled with a data modem"),
         Route::Modem,
         Message::Text,
         QStringLiteral("tap"),
         {
             {QStringLiteral("tap.number"), QStringLiteral("TapNumber"),
              QStringLiteral("TAP: the paging terminal's dial-in number, from your paging "
                             "carrier."),
              QStringLiteral("the paging terminal's number"), checkTapNumber, &D::tapNumber,
              Need::WhenChosen},
             {QStringLiteral("tap.pager-id"), QStringLiteral("TapPagerId"),
              QStringLiteral("TAP: your pager's ID (PIN) at the paging terminal."),
              QStringLiteral("Pager ID"), checkPagerId, &D::tapPagerId, Need::WhenChosen},
             {QStringLiteral("tap.password"), QStringLiteral("tap.password"),
              QStringLiteral("TAP: the terminal's login password, up to 6 characters; most "
                             "terminals take none."),
              QStringLiteral("Password"), checkPassword, &D::tapPassword, Need::No, true},
             {QStringLiteral("tap.speed"), QStringLiteral("TapSpeed"),
              QStringLiteral("TAP: bits a second on the line to the terminal: 300, 1200 or "
                             "2400."),
              QStringLiteral("Speed"), checkSpeed, &D::tapSpeed, Need::No, false,
              QString::number(D::DefaultTapSpeed)},
         }},
        {DeliveryChannel::Sms,
         QStringLiteral("sms"),
         QStringLiteral("Text message (SMS)"),
         QStringLiteral("text messages through a mobile modem"),
         Route::Modem,
         Message::Text,
         QStringLiteral("sms"),
         {
             {QStringLiteral("sms.number"), QStringLiteral("SmsNumber"),
              QStringLiteral("SMS: the phone number text messages go to, with + and the country "
                             "code for an international one."),
              QStringLiteral("the phone number for text messages"), checkSmsNumber, &D::smsNumber,
              Need::WhenChosen},
             {QStringLiteral("sms.pin"), QStringLiteral("sms.pin"),
              QStringLiteral("SMS: the SIM's PIN, entered when the SIM asks for it; empty when "
                             "the SIM has none."),
              QStringLiteral("SIM PIN"), checkPin, &D::smsPin, Need::No, true},
         }},
        {DeliveryChannel::Wctp,
         QStringLiteral("wctp"),
         QStringLiteral("Carrier's server over HTTPS (WCTP)"),
         QStringLiteral("the carrier's server over HTTPS"),
         Route::Network,
         Message::Text,
         QStringLiteral("wctp"),
         {
             {QStringLiteral("wctp.url"), QStringLiteral("WctpUrl"),
              QStringLiteral("WCTP: the address of your carrier's WCTP server, "
                             "https://wctp.example.com/wctp (plain http:// only with "
                             "wctp.allow-plain-http)."),
              QStringLiteral("the carrier's WCTP address"), checkWctpUrl, &D::wctpUrl,
              Need::CheckedWhenChosen, false, QString(), nullptr,
              [](SettingStorage& storage, const QString& value) {
                  // Blanks around a pasted address are dropped before it is stored. The stored
                  // name is written out again here because the function sees only the storage and
                  // the value, so it must stay equal to the row's own.
                  return storage.setUserValue(QStringLiteral("WctpUrl"), value.trimmed());
              }},
             {QStringLiteral("wctp.sender"), QStringLiteral("WctpSender"),
              QStringLiteral("WCTP: who the pages are from (senderID), as your carrier gave it."),
              QStringLiteral("Sender ID"), checkWctpId(QStringLiteral("sender ID")), &D::wctpSender,
              Need::WhenChosen},
             {QStringLiteral("wctp.recipient"), QStringLiteral("WctpRecipient"),
              QStringLiteral("WCTP: the pager or phone the pages go to (recipientID), often its "
                             "number or PIN."),
              QStringLiteral("Recipient ID"), checkWctpId(QStringLiteral("recipient ID")),
              &D::wctpRecipient, Need::WhenChosen},
             {QStringLiteral("wctp.security-code"), QStringLiteral("wctp.security-code"),
              QStringLiteral("WCTP: the security code (password) of the sender ID, when your "
                             "carrier gave one."),
              QStringLiteral("Security code"), checkSecurityCode, &D::wctpSecurityCode, Need::No,
              true},
             {QStringLiteral("wctp.ca-file"), QStringLiteral("WctpCaFile"),
              QStringLiteral("WCTP: a file of certificates (PEM) trusted beside the system's, "
                             "for a carrier with a certificate authority of its own; empty for "
                             "none."),
              QStringLiteral("Extra CA file"), checkCaFile, &D::wctpCaFile, Need::No, false,
              QString(), nullptr,
              [](SettingStorage& storage, const QString& value) {
                  // Kept whole, so every start finds it wherever it starts from.
                  return storage.setUserValue(
                      QStringLiteral("WctpCaFile"),
                      value.isEmpty() ? QString() : QFileInfo(value).absoluteFilePath());
              }},
             {QStringLiteral("wctp.allow-plain-http"), QStringLiteral("WctpAllowPlainHttp"),
              QStringLiteral("on: an http:// address may be used, which sends the message and "
                             "the security code unencrypted; off (the default) refuses it."),
              QStringLiteral("Plain http"), checkSwitch, &D::wctpAllowPlainHttp, Need::No, false,
              QString(),
              [](const SettingStorage& storage) { return onOff(plainHttpAllowed(storage)); },
              [](SettingStorage& storage, const QString& value) {
                  // A switch is shown as "on" or "off" but stored as "1" or "0", hence the row's
                  // own read and write functions. The value must already be one switchValue
                  // understands, as its result is dereferenced without a test; checkSwitch in the
                  // same row is the check for that.
                  return storage.setUserValue(QStringLiteral("WctpAllowPlainHttp"),
                                              *switchValue(value) ? QStringLiteral("1")
                                                                  : QStringLiteral("0"));
              }},
             {QStringLiteral("wctp.timeout"), QStringLiteral("WctpTimeout"),
              QStringLiteral("WCTP and SNPP: seconds to wait for the carrier's server at each "
                             "step (default 30)."),
              QStringLiteral("Server time-out"), checkCount(1, 300, QStringLiteral("seconds")),
              &D::wctpTimeout, Need::No, false, QString::number(D::DefaultWctpTimeout)},
         }},
        {DeliveryChannel::Snpp,
         QStringLiteral("snpp"),
         QStringLiteral("Carrier's server over SNPP"),
         QStringLiteral("the carrier's SNPP server"),
         Route::Network,
         Message::Text,
         QStringLiteral("snpp"),
         {
             {QStringLiteral("snpp.host"), QStringLiteral("SnppHost"),
              QStringLiteral("SNPP: your carrier's SNPP server, a host name or address."),
              QStringLiteral("the carrier's SNPP server"), checkSnppHost, &D::snppHost,
              Need::WhenChosen},
             {QStringLiteral("snpp.port"), QStringLiteral("SnppPort"),
              QStringLiteral("SNPP: the server's TCP port (default 444)."),
              QStringLiteral("Port number"), checkSnppPort, &D::snppPort, Need::No, false,
              QString::number(D::DefaultSnppPort)},
             {QStringLiteral("snpp.pager-id"), QStringLiteral("SnppPagerId"),
              QStringLiteral("SNPP: your pager's ID at the server, often its number."),
              QStringLiteral("Pager ID"), checkSnppPagerId, &D::snppPagerId, Need::WhenChosen},
         },
         // The waits of SNPP are WCTP's.
         {QStringLiteral("wctp.timeout")}},
        {DeliveryChannel::Mail,
         QStringLiteral("mail"),
         QStringLiteral("E-mail to a carrier's gateway"),
         QStringLiteral("e-mail to the carrier's gateway through this machine's mail system"),
         Route::Network,
         Message::Text,
         QStringLiteral("mail"),
         {
             {QStringLiteral("mail.address"), QStringLiteral("MailAddress"),
              QStringLiteral("Mail: the pager's or phone's address at the carrier's e-mail "
                             "gateway, such as 5551234@gateway.example."),
              QStringLiteral("the pager's mail address"), checkMailAddress, &D::mailAddress,
              Need::CheckedWhenChosen},
             {QStringLiteral("mail.sendmail"), QStringLiteral("MailSendmail"),
              QStringLiteral("Mail: the program that takes mail as sendmail does, run as "
                             "PROGRAM -t -oi (default /usr/sbin/sendmail)."),
              QStringLiteral("Mail program"), checkSendmail, &D::mailSendmail, Need::No, false,
              D::DefaultSendmail},
             {QStringLiteral("mail.from"), QStringLiteral("MailFrom"),
              QStringLiteral("Mail: the sender's address of the pages; empty leaves it to the "
                             "mail system."),
              QStringLiteral("From address"), checkMailFrom, &D::mailFrom},
             {QStringLiteral("mail.subject"), QStringLiteral("MailSubject"),
              QStringLiteral("Mail: the subject of each page's mail; empty for none."),
              QStringLiteral("Subject"), checkMailSubject, &D::mailSubject},
             {QStringLiteral("mail.timeout"), QStringLiteral("MailTimeout"),
              QStringLiteral("Mail: seconds the mail program may take to take a page "
                             "(default 30)."),
              QStringLiteral("Mail time-out"), checkCount(1, 300, QStringLiteral("seconds")),
              &D::mailTimeout, Need::No, false, QString::number(D::DefaultMailTimeout)},
         }},
    };
}

} // namespace

// Only the first letter is lowered, so abbreviations further on keep their capitals: "Pager ID"
// becomes "the pager ID". A label that already starts with "the " is returned as it is, otherwise
// the article would be doubled.
QString ChannelSetting::inSentence() const {
    if (label.startsWith(QStringLiteral("the ")))
        return label;
    return QStringLiteral("the ") + label.left(1).toLower() + label.mid(1);
}

// The field's alternative decides the conversion: text as it is, a number in decimal, a switch as
// a word. With text and number ruled out only the switch is left, so the std::get at the end finds
// its alternative.
QString ChannelSetting::valueIn(const DeliverySettings& settings) const {
    // get_if gives a pointer to the stored member pointer, so one star reaches the member pointer
    // and the other applies it to the settings.
    if (const auto* text = std::get_if<QString DeliverySettings::*>(&field))
        return settings.**text;
    if (const auto* number = std::get_if<int DeliverySettings::*>(&field))
        return QString::number(settings.**number);
    return onOff(settings.*std::get<bool DeliverySettings::*>(field));
}

// The reverse of valueIn, with no check of its own: text is taken whatever it holds, and ranges
// are not looked at.
void ChannelSetting::setIn(DeliverySettings& settings, const QString& value) const {
    if (const auto* text = std::get_if<QString DeliverySettings::*>(&field)) {
        settings.** text = value;
    } else if (const auto* number = std::get_if<int DeliverySettings::*>(&field)) {
        bool ok = false;
        // Text that is no whole number, the empty one included, fails the conversion and the
        // earlier number stays: with 30 in the field, "abc" leaves 30 and "45" makes it 45.
        if (const int parsed = value.toInt(&ok); ok)
            settings.** number = parsed;
    } else {
        // Every other text switches it off, "ON" and "1" among them, since the comparison is
        // exact.
        settings.*std::get<bool DeliverySettings::*>(field) = value == QStringLiteral("on");
    }
}

// The pointers lead into this description's own list and into the table, so they must not outlive
// the description. For SNPP the result is its host, port and pager ID, followed by wctp.timeout.
QList<const ChannelSetting*> ChannelDescription::settingsUsed() const {
    QList<const ChannelSetting*> used;
    for (const ChannelSetting& own : settings)
        used.append(&own);
    // A key without a row would put a null pointer in the list, so each key in alsoUses must match
    // a setting's key exactly. The lookup goes through all(), so this must not be called while the
    // table is still being built.
    for (const QString& key : alsoUses)
        used.append(DeliveryChannels::setting(key));
    return used;
}

namespace DeliveryChannels {

const QList<ChannelDescription>& all() {
    // Built on the first call and constant from then on, which is what keeps the references and
    // pointers handed out by of() and setting() valid.
    static const QList<ChannelDescription> channels = describeChannels();
    return channels;
}

const ChannelDescription& of(DeliveryChannel channel) {
    for (const ChannelDescription& description : all())
        if (description.channel == channel)
            return description;
    // A channel value without a row is described as the first one, tone dialing, and no error is
    // raised. A new enumerator therefore needs its row at once, or it would pass for tone.
    return all().front();
}

// Keys are compared exactly, capitals included, and are unique across the channels because each
// starts with its channel's name. Borrowed settings need no search of their own, as they stand in
// the row of the channel that owns them.
const ChannelSetting* setting(const QString& key) {
    for (const ChannelDescription& description : all())
        for (const ChannelSetting& own : description.settings)
            if (own.key == key)
                return &own;
    return nullptr;
}

QString name(DeliveryChannel channel) {
    return of(channel).name;
}

// Takes what name() gives and is lenient about blanks around it and capitals: " TAP " finds Tap.
// The whole name must match, so "ta" or a title gives nothing, and so does empty text.
std::optional<DeliveryChannel> fromName(const QString& text) {
    for (const ChannelDescription& description : all())
        if (text.trimmed().compare(description.name, Qt::CaseInsensitive) == 0)
            return description.channel;
    return std::nullopt;
}

QString title(DeliveryChannel channel) {
    return of(channel).title;
}

QString names() {
    QStringList every;
    for (const ChannelDescription& description : all())
        every.append(description.name);
    return oneOf(every);
}

QString ways() {
    QStringList every;
    // The brackets keep a way's own commas apart from those of the list; tone's way has one. Both
    // texts are put in by a single arg call, so a percent sign and digit within the first would
    // not be taken for a place to fill.
    for (const ChannelDescription& description : all())
        every.append(QStringLiteral("%1 (%2)").arg(description.name, description.way));
    return oneOf(every);
}

// True for tone, tap and sms, false for wctp, snpp and mail, as the rows' routes say.
bool usesModem(DeliveryChannel channel) {
    return of(channel).usesModem();
}

// Tests for blankness alone, not whether a value is well formed, and a value of nothing but spaces
// counts as blank. The first gap in the order of the rows is the one told: with both TAP needs
// blank, the answer names tap.number and not yet tap.pager-id. Tone has no settings, so its answer
// is empty whatever the settings hold.
QString blankNeed(DeliveryChannel channel, const DeliverySettings& settings) {
    // Only the channel's own settings are walked, not those in alsoUses. That suffices while the
    // one borrowed setting, wctp.timeout, is not a needed one; a needed setting borrowed later
    // would call for settingsUsed() here.
    for (const ChannelSetting& own : of(channel).settings)
        if (own.needed() && own.valueIn(settings).trimmed().isEmpty())
            return QStringLiteral("%1 (%2) is blank").arg(own.inSentence(), own.key);
    return QString();
}

} // namespace DeliveryChannels
