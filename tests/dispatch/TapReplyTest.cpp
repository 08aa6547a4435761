/*
 * Checks how the bytes received from a paging terminal are read: which answer they hold, which
 * response codes came before it, and how many bytes belong to it. The parser works on whatever has
 * arrived so far, so the cases include input that stops short of an answer. The prompt and
 * go-ahead finders follow the same idea and return 0 until their text is complete.
 */
#include "dispatch/TapReply.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using Answer = TapReply::Answer;

} // namespace

TEST(TapReply, TheAnswerComesAfterAnyResponseCodesAndEndsWithItsCarriageReturn) {
    const struct {
        const char* name;
        QByteArray received;
        Answer answer;
        QStringList codes;
        // Bytes used up from the start through the answer's CR. For "110 1.8" CR ACK CR that is 7
        // + 1 + 1 + 1 = 10, which leaves the go-ahead behind it for the next read. It stays 0
        // while the answer is incomplete, and no codes are reported then either.
        qsizetype length;
        QString reason;
    } cases[] = {
        {"ACK", "\r\x06\r", Answer::Ack, {}, 3, {}},
        {"login taken, go-ahead behind",
         "110 1.8\r\x06\r\x1b[p\r",
         Answer::Ack,
         {"110"},
         10,
         QStringLiteral("TAP 110: 1.8")},
        {"NAK", "\r\x15\r", Answer::Nak, {}, 3, {}},
        {"refused with its reason",
         "511 invalid pager ID\r\x1e\r",
         Answer::Rs,
         {"511"},
         23,
         QStringLiteral("TAP 511: invalid pager ID")},
        {"refused without text",
         "512\r\x1e\r",
         Answer::Rs,
         {"512"},
         6,
         QStringLiteral("TAP 512: temporarily cannot deliver to the pager ID")},
        {"the refusal's code is the last of the 500s",
         "511 bad id\r213 held\r\x1e\r",
         Answer::Rs,
         {"511", "213"},
         22,
         QStringLiteral("TAP 511: bad id")},
        {"ESC EOT", "\x1b\x04\r", Answer::Disconnect, {}, 3, {}},
        {"line feeds passed over",
         "\r\n211 sent\r\n\x06\r\n",
         Answer::Ack,
         {"211"},
         14,
         QStringLiteral("TAP 211: sent")},
        {"answer without its CR yet", "\x06", Answer::Ack, {}, 1, {}},
        {"codes only so far", "211 page sent\r", Answer::Incomplete, {}, 0, {}},
        {"half a line", "21", Answer::Incomplete, {}, 0, {}},
        {"text that is no code", "THANK YOU\r\x06\r", Answer::Ack, {}, 12, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TapReply reply = TapReply::parse(c.received);
        EXPECT_EQ(reply.answer, c.answer);
        QStringList codes;
        for (const TapReply::ResponseCode& code : reply.codes)
            codes.append(code.code);
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(reply.length, c.length);
        EXPECT_EQ(reply.reason(), c.reason);
    }
}

TEST(TapReply, PromptAndGoAheadAreFoundWhereverTheyStand) {
    EXPECT_EQ(TapReply::idPromptLength("ID="), 3);
    EXPECT_EQ(TapReply::idPromptLength("\r\nID="), 5);
    EXPECT_EQ(TapReply::idPromptLength("ID"), 0);
    EXPECT_EQ(TapReply::goAheadLength("\x1b[p\r"), 4);
    // The length counts what stands before the go-ahead too: 8 for the code line and 3 for ESC [
    // p, whose CR may still be missing.
    EXPECT_EQ(TapReply::goAheadLength("110 1.8\r\x1b[p"), 11);
    EXPECT_EQ(TapReply::goAheadLength("\x1b["), 0);
}
