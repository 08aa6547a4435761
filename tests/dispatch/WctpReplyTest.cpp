/*
 * Checks how the body of a carrier's HTTP answer is turned into a WctpReply: success or failure
 * with its code, text and tracking number, or a body that is no WCTP answer with the reason why.
 * The cases are plain bytes, so no server is involved. What the parser puts into problem is worded
 * to follow "it is no WCTP answer:" in the detail shown to the user.
 */
#include "dispatch/WctpReply.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

// The carrier's answers as they come: the kinds WCTP 1.3 servers give, and
// what is not a WCTP answer at all.
TEST(WctpReply, ReadsSuccessFailureAndWhatIsNoWctpAnswer) {
    const struct {
        const char* name;
        QByteArray body;
        WctpReply::Kind kind;
        QString code;
        QString text;
        QString trackingNumber;
        // Empty for a real answer. For NotWctp it is the one text that is filled: the broken
        // document has a complete wctp-Success with code 200, yet its missing end tag makes the
        // whole body invalid and the code is not passed on.
        QString problem;
    } cases[] = {
        {"wctp-Success with its tracking number",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE wctp-Operation SYSTEM "
         "\"http://dtd.wctp.org/wctp-dtd-v1r3.dtd\">\n"
         "<wctp-Operation wctpVersion=\"wctp-dtd-v1r3\"><wctp-Confirmation>"
         "<wctp-Success successCode=\"200\" successText=\"Accepted\" trackingNumber=\"A1\"/>"
         "</wctp-Confirmation></wctp-Operation>",
         WctpReply::Kind::Success, "200", "Accepted", "A1", QString()},
        {"wctp-ClientSuccess, its text as content",
         "<wctp-Operation><wctp-SubmitClientResponse><wctp-ClientSuccess successCode=\"200\">"
         " Message queued </wctp-ClientSuccess></wctp-SubmitClientResponse></wctp-Operation>",
         WctpReply::Kind::Success, "200", "Message queued", QString(), QString()},
        {"wctp-Failure",
         "<wctp-Operation><wctp-SubmitClientResponse><wctp-Failure errorCode=\"403\" "
         "errorText=\"Invalid recipientID &amp; more\"/></wctp-SubmitClientResponse>"
         "</wctp-Operation>",
         WctpReply::Kind::Failure, "403", "Invalid recipientID & more", QString(), QString()},
        {"a success outside a confirmation",
         "<wctp-Operation><wctp-Success successCode=\"200\"/></wctp-Operation>",
         WctpReply::Kind::NotWctp, QString(), QString(), QString(),
         "it holds no wctp-Success or wctp-Failure in a wctp-Confirmation"},
        {"another document", "<html><body>wctp-Success</body></html>", WctpReply::Kind::NotWctp,
         QString(), QString(), QString(), "it is <html>, not <wctp-Operation>"},
        {"broken XML after the answer",
         "<wctp-Operation><wctp-Confirmation><wctp-Success successCode=\"200\"/>"
         "</wctp-Confirmation>",
         WctpReply::Kind::NotWctp, QString(), QString(), QString(),
         "it is not XML (Premature end of document., line 1)"},
        {"nothing", "", WctpReply::Kind::NotWctp, QString(), QString(), QString(), "it is empty"},
    };
    // Every field is compared in every case, so a value left over from a half-read answer fails
    // just as a missing one does. The texts expected are the decoded ones: "&amp;" has become "&",
    // and the spaces around "Message queued" are gone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WctpReply reply = WctpReply::parse(c.body);
        EXPECT_EQ(reply.kind, c.kind);
        EXPECT_EQ(reply.code, c.code);
        EXPECT_EQ(reply.text, c.text);
        EXPECT_EQ(reply.trackingNumber, c.trackingNumber);
        EXPECT_EQ(reply.problem, c.problem);
    }
}
