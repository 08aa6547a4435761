/*
 * Checks the set of senders that ChannelSenders::make builds, and that each of them turns a page
 * down when a setting it needs is blank. A fixture wires the senders to a scripted serial control
 * and to a recorder held in memory, so a test can see both what was recorded and whether the line
 * was touched. The settings are changed after the senders are made, so the senders have to read
 * the fixture's own object at the time of the page.
 */
#include "dispatch/ChannelSenders.h"
#include "dispatch/PageRecorder.h"
#include "dispatch/SerialExchange.h"
#include "platform/desktop/QtMousePointer.h"
#include "settings/SettingsState.h"
#include "tests/dispatch/PageAttemptPrinter.h"
#include "tests/dispatch/ScriptedSerialControl.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <QList>
#include <gtest/gtest.h>
#include <utility>

namespace {

// Keeps a copy of each attempt in order of arrival, so a test can count how many records a page
// left.
class KeptRecords final : public PageRecorder {
public:
    void record(const PageAttempt& attempt) override { records.append(attempt); }
    QList<PageAttempt> records;
};

// The senders as the paging runtime makes them, over a modem line nothing answers on.
struct MadeSenders {
    MadeSenders()
        : serial(clock), line(serial, clock),
          senders(ChannelSenders::make({settings, line, clock, boxes, pointer})) {
        settings.NoMessages = QStringLiteral("1");
        for (const auto& sender : senders)
            sender->setRecorder(&kept);
    }
    // Gives null for a channel without a sender, so callers check before use. The sender stays
    // owned by the fixture and is gone with it.
    ChannelSender* of(DeliveryChannel channel) const {
        for (const auto& sender : senders)
            if (sender->channel() == channel)
                return sender.get();
        return nullptr;
    }

    // Members are built in this order, whatever the initializer list says: line needs serial and
    // clock, and make needs everything above kept. senders stays last so that it is destroyed
    // first, while the recorder and the line its senders were given still exist.
    FakeClock clock;
    SettingsState settings;
    ScriptedMessageBoxes boxes;
    QtMousePointer pointer;
    ScriptedSerialControl serial;
    SerialExchange line;
    KeptRecords kept;
    std::vector<std::unique_ptr<ChannelSender>> senders;
};

} // namespace

// Every channel of the channel table beside tone dialing (which the modem
// dialogue pages) has one sender, in the table's order.
TEST(ChannelSenders, EveryChannelButToneDialingHasItsSender) {
    MadeSenders made;
    // Taken from the channel table rather than written out, so a text channel added there without
    // a sender fails here.
    QList<DeliveryChannel> expected;
    for (const ChannelDescription& channel : DeliveryChannels::all())
        if (channel.message == ChannelDescription::Message::Text)
            expected.append(channel.channel);
    QList<DeliveryChannel> madeChannels;
    for (const auto& sender : made.senders)
        madeChannels.append(sender->channel());
    // Comparing whole lists catches a missing sender, a second one for the same channel and a
    // wrong order alike.
    EXPECT_EQ(madeChannels, expected);
}

// A setting the channel table says a channel needs, blank, refuses the page
// before anything is reached, named in words and by its key.
TEST(ChannelSenders, ABlankSettingTheChannelNeedsRefusesThePage) {
    const struct {
        DeliveryChannel channel;
        const char* blank; // the setting left blank; the others are filled in
        const char* detail;
    } cases[] = {
        {DeliveryChannel::Tap, "tap.number", "the paging terminal's number (tap.number) is blank"},
        {DeliveryChannel::Tap, "tap.pager-id", "the pager ID (tap.pager-id) is blank"},
        {DeliveryChannel::Sms, "sms.number",
         "the phone number for text messages (sms.number) is blank"},
        {DeliveryChannel::Wctp, "wctp.url", "the carrier's WCTP address (wctp.url) is blank"},
        {DeliveryChannel::Wctp, "wctp.sender", "the sender ID (wctp.sender) is blank"},
        {DeliveryChannel::Wctp, "wctp.recipient", "the recipient ID (wctp.recipient) is blank"},
        {DeliveryChannel::Snpp, "snpp.host", "the carrier's SNPP server (snpp.host) is blank"},
        {DeliveryChannel::Snpp, "snpp.pager-id", "the pager ID (snpp.pager-id) is blank"},
        {DeliveryChannel::Mail, "mail.address", "the pager's mail address (mail.address) is blank"},
    };
    // What each channel needs, filled in.
    const std::pair<const char*, const char*> complete[] = {
        {"tap.number", "5551234"},
        {"tap.pager-id", "77"},
        {"sms.number", "5551234"},
        {"wctp.url", "https://wctp.example.com/wctp"},
        {"wctp.sender", "desk"},
        {"wctp.recipient", "77"},
        {"snpp.host", "snpp.example.com"},
        {"snpp.pager-id", "77"},
        {"mail.address", "77@gateway.example"},
    };
    // A fresh fixture for each case keeps the record count and the serial log to this one page.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blank);
        MadeSenders made;
        DeliverySettings& delivery = made.settings.Delivery;
        delivery.channel = c.channel;
        // Every key is filled, those of other channels included, so the blank one is the only
        // reason left to refuse. setting() is dereferenced unchecked: a key listed here must exist
        // in the channel table.
        for (const auto& [key, value] : complete)
            DeliveryChannels::setting(QLatin1String(key))->setIn(delivery, QLatin1String(value));
        // Has to come after the filling, which would overwrite it. Two spaces rather than an empty
        // text show that white space counts as blank: with tap.pager-id the number is still
        // 5551234, so the detail must name the pager ID.
        DeliveryChannels::setting(QLatin1String(c.blank))->setIn(delivery, QStringLiteral("  "));
        ChannelSender* sender = made.of(c.channel);
        ASSERT_NE(sender, nullptr);

        const PageAttempt attempt = sender->SendPage(QStringLiteral("HI"));

        EXPECT_EQ(attempt.outcome, PageAttempt::Outcome::BadSetting);
        EXPECT_EQ(attempt.detail, QLatin1String(c.detail));
        // A refused page still leaves its record, and just one.
        EXPECT_EQ(made.kept.records.size(), 1);
        EXPECT_TRUE(made.serial.log.isEmpty()); // the port was never opened
    }
}
