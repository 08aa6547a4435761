#include "tests/support/QtPrinters.h"
// A page record in words for people: the outcome and its reason, and the
// phrases that tell which way a page went.
#include "dispatch/PageRecordWording.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

PageAttempt wordedPage(PageAttempt::Outcome outcome, const QString& detail = QString(),
                       const QString& trackingNumber = QString()) {
    PageAttempt page;
    page.outcome = outcome;
    page.detail = detail;
    page.trackingNumber = trackingNumber;
    return page;
}

// The detail follows the outcome, but a busy refusal's says what its words
// already do; a tracking number is told for a page that went, never for a failure.
TEST(PageRecordWording, TheReasonIsTheOutcomeWithItsDetailOrTrackingNumber) {
    using Outcome = PageAttempt::Outcome;
    struct Case {
        PageAttempt page;
        QString reason;
        QString tracking;
    };
    const Case cases[] = {
        {wordedPage(Outcome::Sent), QStringLiteral("Sent"), QString()},
        {wordedPage(Outcome::Sent, QString(), QStringLiteral("TRK \"7\"")),
         QStringLiteral("Sent (tracking number TRK \"7\")"),
         QStringLiteral(" (tracking number TRK \"7\")")},
        {wordedPage(Outcome::NoAnswer, QStringLiteral("no \"OK\" to \"AT\" within 30 seconds")),
         QStringLiteral("No answer: no \"OK\" to \"AT\" within 30 seconds"), QString()},
        {wordedPage(Outcome::Busy, QStringLiteral("another page was being sent")),
         QStringLiteral("Refused, another page was being sent"), QString()},
        {wordedPage(Outcome::Rejected, QStringLiteral("TAP 511: invalid pager ID"),
                    QStringLiteral("42")),
         QStringLiteral("Rejected: TAP 511: invalid pager ID"), QString()},
        {wordedPage(Outcome::Interrupted), QStringLiteral("Interrupted"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason.toStdString());
        EXPECT_EQ(PageRecordWording::reasonText(c.page), c.reason);
        EXPECT_EQ(PageRecordWording::trackingPhrase(c.page), c.tracking);
    }
}

// Every outcome has words of its own, so no two kinds of failure read alike.
TEST(PageRecordWording, EveryOutcomeHasWordsOfItsOwn) {
    QSet<QString> texts;
    for (int outcome = 0; outcome <= int(PageAttempt::Outcome::BadSetting); ++outcome) {
        const QString text = PageRecordWording::outcomeText(PageAttempt::Outcome(outcome));
        EXPECT_FALSE(text.isEmpty()) << "outcome " << outcome;
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), int(PageAttempt::Outcome::BadSetting) + 1);
}

// Which way a page went: the channels through the modem name the COM port
// and its device, the carrier's servers their address; tone dialing, the
// program's first way of paging, is not named.
TEST(PageRecordWording, ThePhrasesNameTheChannelAndTheWayThePageWent) {
    struct Case {
        DeliveryChannel channel;
        const char* port;
        const char* device;
        const char* by;
        const char* route;
    };
    const Case cases[] = {
        {DeliveryChannel::Tone, " 1 ", "/dev/ttyS0", "", "through COM1 (/dev/ttyS0)"},
        {DeliveryChannel::Tap, "2", "", " by TAP", "through COM2 (no device)"},
        {DeliveryChannel::Sms, "3", "/dev/ttyUSB0", " by SMS", "through COM3 (/dev/ttyUSB0)"},
        {DeliveryChannel::Wctp, "", "https://wctp.example.com/wctp", " by WCTP",
         "to https://wctp.example.com/wctp"},
        {DeliveryChannel::Snpp, "", "snpp.example.com:444", " by SNPP", "to snpp.example.com:444"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        PageAttempt page;
        page.channel = c.channel;
        page.comPort = QString::fromLatin1(c.port);
        page.device = QString::fromLatin1(c.device);
        EXPECT_EQ(PageRecordWording::channelPhrase(page), QString::fromLatin1(c.by));
        EXPECT_EQ(PageRecordWording::routePhrase(page), QString::fromLatin1(c.route));
    }
}

} // namespace
