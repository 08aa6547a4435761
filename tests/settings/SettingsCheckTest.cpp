#include "settings/SettingsCheck.h"
#include "platform/registry/Registry.h"
#include "schedule/RecordFormat.h"
#include "settings/SettingsState.h"
#include "settings/SettingsStore.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolders.h"

#include "tests/support/ScriptedMessageBoxes.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The settings as the store reads them from a KeyMap.dat of these bytes.
SettingsState readWithKeyMap(const TempFolders& folders, const QByteArray& keyMap) {
    TempFolders::writeFile(QDir(folders.programFolder()).filePath(QStringLiteral("KeyMap.dat")),
                           keyMap);
    SettingsState settings;
    Registry registry = Registry::forCurrentUser();
    ScriptedMessageBoxes boxes;
    SettingsStore(settings, registry, folders.programFolder(), boxes).LoadSettings();
    return settings;
}

QByteArray deliveredKeyMap() {
    return TempFolders::readFile(QStringLiteral(TQ_SOURCE_RESOURCES_DIR "/KeyMap.dat"));
}

} // namespace

// What each channel needs before it may page, named by key and told as the
// sentence the user reads: a modem channel its COM port, the carriers'
// servers none.
TEST(SettingsCheckTest, EachChannelNamesTheBlankSettingsItNeedsToPage) {
    const auto tone = [](const char* comPort, const char* sequence) {
        SettingsState settings;
        settings.ComPort = QString::fromLatin1(comPort);
        settings.PagingSequence = QString::fromLatin1(sequence);
        return settings;
    };
    const auto channel = [](DeliveryChannel chosen, const char* comPort,
                            const std::function<void(DeliverySettings&)>& fill) {
        SettingsState settings;
        settings.ComPort = QString::fromLatin1(comPort);
        settings.Delivery.channel = chosen;
        fill(settings.Delivery);
        return settings;
    };
    const auto none = [](DeliverySettings&) {};
    const auto tap = [](DeliverySettings& d) {
        d.tapNumber = QStringLiteral("5551234");
        d.tapPagerId = QStringLiteral("1");
    };
    const auto wctp = [](DeliverySettings& d) {
        d.wctpUrl = QStringLiteral("https://wctp.example.com/wctp");
        d.wctpSender = QStringLiteral("desk");
        d.wctpRecipient = QStringLiteral("5551234");
    };
    const struct {
        const char* what;
        SettingsState settings;
        QStringList missing;
        QString text; // what the user reads of them; none when nothing is missing
    } cases[] = {
        {"tone, blank",
         tone("", ""),
         {"COMPort", "PageSequence"},
         "COMPort (Modem COM Port) and PageSequence (Paging Sequence) are blank"},
        {"tone, a COM port",
         tone("1", ""),
         {"PageSequence"},
         "PageSequence (Paging Sequence) is blank"},
        {"tone, a sequence",
         tone("", "ATDT1<M>"),
         {"COMPort"},
         "COMPort (Modem COM Port) is blank"},
        {"tone, complete", tone("1", "ATDT1<M>"), {}, ""},
        {"tap, blank",
         channel(DeliveryChannel::Tap, "1", none),
         {"tap.number", "tap.pager-id"},
         "tap.number (the paging terminal's number) and tap.pager-id (Pager ID) are blank"},
        {"tap, complete", channel(DeliveryChannel::Tap, "1", tap), {}, ""},
        {"sms, the tap settings only",
         channel(DeliveryChannel::Sms, "1", tap),
         {"sms.number"},
         "sms.number (the phone number for text messages) is blank"},
        {"wctp, blank",
         channel(DeliveryChannel::Wctp, "", none),
         {"wctp.url", "wctp.sender", "wctp.recipient"},
         "wctp.url (the carrier's WCTP address) and wctp.sender (Sender ID) and wctp.recipient "
         "(Recipient ID) are blank"},
        {"wctp, complete without a COM port", channel(DeliveryChannel::Wctp, "", wctp), {}, ""},
        {"snpp, the wctp settings only",
         channel(DeliveryChannel::Snpp, "", wctp),
         {"snpp.host", "snpp.pager-id"},
         "snpp.host (the carrier's SNPP server) and snpp.pager-id (Pager ID) are blank"},
        {"mail, blank",
         channel(DeliveryChannel::Mail, "", none),
         {"mail.address"},
         "mail.address (the pager's mail address) is blank"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList missing = SettingsCheck::missing(c.settings);
        EXPECT_EQ(missing, c.missing);
        if (!missing.isEmpty()) {
            EXPECT_EQ(SettingsCheck::missingText(missing), c.text);
        }
    }
}

// Damaged key maps as they reach the store: each must keep the program from
// paging, naming what is lacking.
TEST(SettingsCheckTest, ADamagedKeyMapIsNamedAndTheDeliveredOneIsComplete) {
    const QByteArray delivered = deliveredKeyMap();
    ASSERT_FALSE(delivered.isEmpty());
    const qsizetype cut = delivered.indexOf("\"h\"");
    ASSERT_GT(cut, 0);
    QByteArray unDialable = delivered;
    unDialable.replace("\"?\",\"13\"", "\"?\",\"1;3\"");
    QByteArray longest = delivered;
    longest.replace("\"?\",\"13\"", "\"?\",\"" + QByteArray(30, '1') + '"');
    QByteArray tooLong = delivered;
    tooLong.replace("\"?\",\"13\"", "\"?\",\"" + QByteArray(31, '1') + '"');
    tooLong.replace("\"Alpha Mode\",\"#1\"", "\"Alpha Mode\",\"" + QByteArray(3000, '#') + '"');
    tooLong.replace("\"a\",\"21\"", "\"a\",\"2;1\"");
    QByteArray noise;
    for (int i = 0; i < 600; ++i)
        noise += char((i * 97 + 13) % 256);

    const struct {
        const char* what;
        QByteArray keyMap;
        const char* problem; // empty: complete
    } cases[] = {
        {"delivered", delivered, ""},
        {"cut at a line end", delivered.left(cut),
         "KeyMap.dat has no dialable code for H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, "
         "X, Y, Z, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, Space, $, %, &, -(Dash), .(Dot), ?."},
        {"empty", QByteArray(),
         "KeyMap.dat has no dialable code for the letter mode (row 1), the digit mode (row 2), "
         "A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z, 0, 1, 2, "
         "3, 4, 5, 6, 7, 8, 9, Space, $, %, &, -(Dash), .(Dot), ?."},
        {"a code that cannot be dialled", unDialable, "KeyMap.dat has no dialable code for ?."},
        {"a code of one dial command", longest, ""},
        // Longer codes would take a dial command and more for one character.
        {"codes longer than one dial command", tooLong,
         "KeyMap.dat has no dialable code for A. KeyMap.dat has codes longer than one dial "
         "command carries (30 characters) for the letter mode (row 1) (3000), ? (31)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolders folders;
        EXPECT_EQ(SettingsCheck::keyMapProblem(readWithKeyMap(folders, c.keyMap)),
                  QString::fromLatin1(c.problem));
    }
    // Random bytes never pass for a key map.
    TempFolders folders;
    EXPECT_FALSE(SettingsCheck::keyMapProblem(readWithKeyMap(folders, noise)).isEmpty());
}
