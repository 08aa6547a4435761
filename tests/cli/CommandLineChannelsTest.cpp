/*
 * Sends pages with --send to a simulated modem and checks what each run leaves behind: exit
 * status, terminal lines, the text the far side received and the record in the page log. A
 * ChannelHome comes first, since it stores the settings and maps the simulator's device as COM1;
 * the program runs next, and the log is read last.
 */
#include "dispatch/PageLog.h"
#include "settings/SettingsState.h"
#include "tests/cli/ProgramRun.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempFolders.h"
#include "tools/ModemSimulator.h"

#include <gtest/gtest.h>

namespace {

ModemSimulator::Script farSide(ModemSimulator::FarSide side) {
    ModemSimulator::Script script;
    script.farSide = side;
    return script;
}

// --send through a paging terminal and as a text message, against the modem
// simulator's far sides behind COM1, with the channels' settings stored (and
// neither a key map nor a paging sequence: they need none).
struct ChannelHome {
    explicit ChannelHome(ModemSimulator::Script script) : modem(std::move(script)) {
        modem.start();
        storeUserValues({{QStringLiteral("COMPort"), QStringLiteral("1")},
                         {QStringLiteral("TapNumber"), QStringLiteral("5551234")},
                         {QStringLiteral("TapPagerId"), QStringLiteral("123")},
                         {QStringLiteral("SmsNumber"), QStringLiteral("+15551234567")}});
        mapPort(modem.devicePath(), 1);
    }
    QList<PageAttempt> pageLog() const {
        // Opens the log afresh from the state folder, so the records are those the program wrote
        // to disk.
        ScriptedMessageBoxes boxes;
        return PageLog(folders.stateFolder(), SettingsState(), boxes).records();
    }

    // Declared before the modem, so the temporary folders are set up before the constructor stores
    // any settings.
    TempFolders folders;
    ModemSimulator modem;
};

} // namespace

TEST(CommandLineChannelsTest, SendPagesThroughTheChannelAskedForWithoutAKeyMap) {
    const struct {
        const char* channel;
        ModemSimulator::FarSide side;
        DeliveryChannel logged;
        // The far side reports the receiver, a colon and the text. The message is given as "hello"
        // and arrives in capitals.
        QString delivered;
        QString by;
    } cases[] = {
        {"tap", ModemSimulator::FarSide::TapTerminal, DeliveryChannel::Tap,
         QStringLiteral("123: HELLO"), QStringLiteral("TAP")},
        {"sms", ModemSimulator::FarSide::MobileModem, DeliveryChannel::Sms,
         QStringLiteral("+15551234567: HELLO"), QStringLiteral("SMS")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        // Each case gets a new home, so its log must hold exactly one record.
        ChannelHome home(farSide(c.side));

        const ProgramRun run =
            runProgram({QStringLiteral("--send"), QStringLiteral("hello"),
                        QStringLiteral("--channel"), QString::fromLatin1(c.channel)});

        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, QStringLiteral("Page sent by %1 through COM1 (%2).\n")
                               .arg(c.by, home.modem.devicePath()));
        EXPECT_EQ(home.modem.deliveredPages(), QStringList{c.delivered});
        EXPECT_EQ(home.modem.problems(), QStringList());
        const QList<PageAttempt> log = home.pageLog();
        ASSERT_EQ(log.size(), 1);
        EXPECT_EQ(log[0].channel, c.logged);
        EXPECT_EQ(log[0].outcome, PageAttempt::Outcome::Sent);
    }
}

TEST(CommandLineChannelsTest, AFailedPageEndsWithStatusOneAndTheProtocolsReason) {
    ModemSimulator::Script script = farSide(ModemSimulator::FarSide::MobileModem);
    script.mobile.cmsError = 330;
    ChannelHome home(script);
    // The channel comes from the stored settings this time, as the command below names none.
    storeUserValues({{QStringLiteral("Channel"), QStringLiteral("sms")}});

    const ProgramRun run = runProgram({QStringLiteral("--send"), QStringLiteral("HI")});

    EXPECT_EQ(run.exitCode, 1);
    // Two lines are expected: the first carries the modem's reason, the second tells which option
    // failed and on which device.
    EXPECT_EQ(run.errLines(),
              (QStringList{QStringLiteral("tamsel-quorvane: The page was not sent (Text message "
                                          "(SMS)): +CMS ERROR: 330 (SMSC address unknown)"),
                           QStringLiteral("tamsel-quorvane: --send: the page by SMS did not go "
                                          "through COM1 (%1)")
                               .arg(home.modem.devicePath())}));
    const QList<PageAttempt> log = home.pageLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].outcome, PageAttempt::Outcome::Rejected);
    // The log keeps the bare code; the explanation in brackets appears only on the terminal.
    EXPECT_EQ(log[0].codes, QStringList{QStringLiteral("+CMS ERROR: 330")});
}
