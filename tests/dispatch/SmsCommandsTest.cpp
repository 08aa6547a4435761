/*
 * Checks the pure text side of sending an SMS through a modem: the bytes built for commands, and
 * how received bytes are split into result, information lines and prompt. Nothing is opened or
 * awaited; fixed strings go in and the returned values are compared. A length of 0 means that the
 * awaited answer or prompt is not there yet.
 */
#include "dispatch/SmsCommands.h"
#include "dispatch/AtReply.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

// A leading plus gives type 145 and stays inside the quotes; without one the type is 129.
TEST(SmsCommands, TheNumbersTypeOfAddressFollowsItsPlusSign) {
    const struct {
        QString number;
        QByteArray command;
    } cases[] = {
        {QStringLiteral("+15551234567"), "AT+CMGS=\"+15551234567\",145"},
        {QStringLiteral("07700900123"), "AT+CMGS=\"07700900123\",129"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SmsCommands::sendTo(c.number), c.command);
    // The message text ends with the byte 0x1a (Ctrl-Z), which tells the modem that the text is
    // complete.
    EXPECT_EQ(SmsCommands::text(QStringLiteral("HI $5")), QByteArray("HI $5\x1a"));
    EXPECT_EQ(SmsCommands::enterPin(QStringLiteral("1234")), QByteArray("AT+CPIN=\"1234\""));
}

TEST(SmsCommands, AnswersEndWithTheirResultCode) {
    using Result = AtReply::Result;
    const struct {
        const char* name;
        QByteArray received;
        Result result;
        QString resultLine;
        QStringList information;
        // Bytes up to and including the line end after the result code: an echoed "AT\r" (3) and
        // "\r\nOK\r\n" (6) make 9.
        qsizetype length;
    } cases[] = {
        {"OK", "\r\nOK\r\n", Result::Ok, "OK", {}, 6},
        {"after its echo", "AT\r\r\nOK\r\n", Result::Ok, "OK", {"AT"}, 9},
        {"SIM state", "\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n", Result::Ok, "OK", {"+CPIN: SIM PIN"}, 24},
        {"sent", "\r\n+CMGS: 12\r\n\r\nOK\r\n", Result::Ok, "OK", {"+CMGS: 12"}, 19},
        {"refused", "\r\n+CMS ERROR: 330\r\n", Result::CmsError, "+CMS ERROR: 330", {}, 19},
        {"the SIM's", "\r\n+CME ERROR: 16\r\n", Result::CmeError, "+CME ERROR: 16", {}, 18},
        {"ERROR", "\r\nERROR\r\n", Result::Error, "ERROR", {}, 9},
        {"connected", "\r\nCONNECT 1200\r\n", Result::Connect, "CONNECT 1200", {}, 16},
        {"busy", "\r\nBUSY\r\n", Result::Busy, "BUSY", {}, 8},
        {"no carrier", "\r\nNO CARRIER\r\n", Result::NoCarrier, "NO CARRIER", {}, 14},
        {"half an OK", "\r\nO", Result::Incomplete, {}, {}, 0},
        {"lower case is no result", "\r\nok\r\n", Result::Incomplete, {}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AtReply reply = AtReply::parse(c.received);
        EXPECT_EQ(reply.result, c.result);
        EXPECT_EQ(reply.resultLine, c.resultLine);
        EXPECT_EQ(reply.information, c.information);
        EXPECT_EQ(reply.length, c.length);
    }
}

TEST(SmsCommands, PromptSimStateAndErrorMeanings) {
    EXPECT_EQ(SmsCommands::promptLength("\r\n> "), 4);
    EXPECT_EQ(SmsCommands::promptLength("\r\n>"), 3);
    // The echoed command counts too: 16 bytes with its "\r", then 4 for "\r\n> ", so 20.
    EXPECT_EQ(SmsCommands::promptLength("AT+CMGS=\"1\",129\r\r\n> "), 20);
    // A ">" inside a line is no prompt.
    EXPECT_EQ(SmsCommands::promptLength("\r\nA>B"), 0);
    // The echoed command is passed over; the state is what follows "+CPIN: ".
    EXPECT_EQ(SmsCommands::simStateOf({QStringLiteral("AT+CPIN?"), QStringLiteral("+CPIN: READY")}),
              QStringLiteral("READY"));
    EXPECT_EQ(SmsCommands::simStateOf({}), QString());
    EXPECT_EQ(SmsCommands::errorMeaning(QStringLiteral("+CMS ERROR: 330")),
              QStringLiteral("SMSC address unknown"));
    EXPECT_EQ(SmsCommands::errorMeaning(QStringLiteral("+CME ERROR: 16")),
              QStringLiteral("incorrect password"));
    // A code without a known meaning gives an empty string.
    EXPECT_EQ(SmsCommands::errorMeaning(QStringLiteral("+CMS ERROR: 999")), QString());
}
