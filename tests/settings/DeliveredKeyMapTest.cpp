/*
 * Checks how a key map reaches the program folder and what the delivered one holds once loaded.
 * The first tests call the seeder and the folder search directly, on temporary folders and on the
 * paths the build supplies. The fixture then chains the real steps: it seeds a temporary program
 * folder from the source resources, lets a SettingsStore load it, and keeps the resulting state
 * for the tests to inspect. Seeding has to come before loading, because the load is meant to find
 * the delivered file already in place.
 */
#include "ProgramIdentity.h"
#include "platform/DeliveredData.h"
#include "platform/registry/Registry.h"
#include "settings/KeyMapSeeder.h"
#include "settings/SettingsStore.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

const QString kSourceKeyMap = QStringLiteral(TQ_SOURCE_RESOURCES_DIR "/KeyMap.dat");

TEST(KeyMapSeeder, CopiesTheFirstDeliveredKeyMapOnlyWhenNoneIsThere) {
    TempFolders folders;
    const QString program = folders.programFolder();
    const QString first = folders.root() + QStringLiteral("/first");
    const QString second = folders.root() + QStringLiteral("/second");
    TempFolders::writeFile(second + QStringLiteral("/KeyMap.dat"), "\"second\",\"2\"\r\n");
    // Makes KeyMap.dat itself a directory, so the name exists in this folder but cannot be read as
    // a file. A seeder that tested only for existence would stop here instead of going on to the
    // second folder.
    ASSERT_TRUE(QDir().mkpath(first + QStringLiteral("/KeyMap.dat/not-a-file")));

    // A folder without a usable KeyMap.dat is passed over.
    EXPECT_TRUE(KeyMapSeeder::seedKeyMap(
        program, {folders.root() + QStringLiteral("/none"), first, second}));
    EXPECT_EQ(TempFolders::readFile(program + QStringLiteral("/KeyMap.dat")),
              QByteArray("\"second\",\"2\"\r\n"));

    // The user's own key map is never replaced.
    TempFolders::writeFile(program + QStringLiteral("/KeyMap.dat"), "\"mine\",\"1\"\r\n");
    TempFolders::writeFile(first + QStringLiteral("/x/KeyMap.dat"), "\"other\",\"3\"\r\n");
    // True means that a key map is in place, not that one was copied: the call succeeds although
    // the user's file keeps its content.
    EXPECT_TRUE(KeyMapSeeder::seedKeyMap(program, {first + QStringLiteral("/x")}));
    EXPECT_EQ(TempFolders::readFile(program + QStringLiteral("/KeyMap.dat")),
              QByteArray("\"mine\",\"1\"\r\n"));
}

TEST(KeyMapSeeder, NothingDeliveredLeavesTheFolderWithout) {
    TempFolders folders;
    EXPECT_FALSE(KeyMapSeeder::seedKeyMap(folders.programFolder(),
                                          {folders.root() + QStringLiteral("/missing")}));
    EXPECT_FALSE(QFileInfo::exists(folders.programFolder() + QStringLiteral("/KeyMap.dat")));
}

TEST(DeliveredData, FoundBesideTheProgramThenInTheInstallFolderNeverInTheSources) {
    const QStringList folders = DeliveredData::folders();
    ASSERT_EQ(folders.size(), 2);
    // The expected path is cleaned because the comparison is textual: a program in /opt/x/bin
    // gives /opt/x/share/tamsel-quorvane, without the "..".
    EXPECT_EQ(folders.first(), QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                               QStringLiteral("/../share/tamsel-quorvane")));
    EXPECT_EQ(folders.last(), ProgramIdentity::DataInstallDir);
    for (const QString& folder : folders)
        EXPECT_FALSE(folder.startsWith(QStringLiteral(TQ_SOURCE_RESOURCES_DIR)))
            << qPrintable(folder);

    // The build tree lays out its data as an installation does.
    EXPECT_FALSE(
        DeliveredData::find(QStringLiteral("KeyMap.dat"), {QStringLiteral(TQ_BUILD_DATA_DIR)})
            .isEmpty());
    // With no folders to search the result is empty, so the search has no hidden fallback.
    EXPECT_TRUE(DeliveredData::find(QStringLiteral("KeyMap.dat"), {}).isEmpty());
}

// The key map delivered with the program, as a first start installs it.
class DeliveredKeyMap : public ::testing::Test {
protected:
    // A failed assertion here is fatal, and GoogleTest then skips the test body. The registry and
    // store are locals; what they loaded stays in m_state.
    void SetUp() override {
        ASSERT_TRUE(KeyMapSeeder::seedKeyMap(m_folders.programFolder(),
                                             {QStringLiteral(TQ_SOURCE_RESOURCES_DIR)}));
        Registry registry = Registry::forCurrentUser();
        SettingsStore store(m_state, registry, m_folders.programFolder(), m_boxes);
        store.LoadSettings();
    }

    // Searches the character rows only, last row included. The fallback text equals no expected
    // code, so a missing character shows up plainly in the failure message.
    QString codeOf(const QString& character) const {
        for (int row = SettingsState::FirstCharacterRow; row <= SettingsState::KeyMapRows; ++row) {
            if (m_state.keyMapRow(row).Character == character)
                return m_state.keyMapRow(row).Code;
        }
        return QStringLiteral("<none>");
    }

    TempFolders m_folders;
    SettingsState m_state;
    ScriptedMessageBoxes m_boxes;
};

TEST_F(DeliveredKeyMap, LoadsAllRowsWithoutComplaint) {
    EXPECT_EQ(m_boxes.count(), 0);
    EXPECT_EQ(TempFolders::readFile(m_folders.programFolder() + QStringLiteral("/KeyMap.dat")),
              TempFolders::readFile(kSourceKeyMap));
    // Counts the line endings in the source file itself. The comparison above could not notice a
    // conversion to bare LF, since both copies would change alike.
    EXPECT_EQ(TempFolders::readFile(kSourceKeyMap).count("\r\n"), 45);
    for (const KeyMapEntry& entry : m_state.KeyMap) {
        EXPECT_FALSE(entry.Character.isEmpty());
        EXPECT_FALSE(entry.Code.isEmpty());
    }
    EXPECT_EQ(m_state.keyMapRow(SettingsState::LetterModeRow).Code, QStringLiteral("#1"));
    EXPECT_EQ(m_state.keyMapRow(SettingsState::DigitModeRow).Code, QStringLiteral("#2"));
}

TEST_F(DeliveredKeyMap, EveryMessageCharacterHasItsOwnCode) {
    QStringList characters;
    for (char c = 'a'; c <= 'z'; ++c)
        characters.append(QString(QLatin1Char(c)));
    for (char c = '0'; c <= '9'; ++c)
        characters.append(QString(QLatin1Char(c)));
    characters << QStringLiteral("Space") << QStringLiteral("$") << QStringLiteral("%")
               << QStringLiteral("&") << QStringLiteral("-(Dash)") << QStringLiteral(".(Dot)")
               << QStringLiteral("?");

    QStringList rowCharacters;
    QSet<QString> codes;
    const QRegularExpression keypad(QStringLiteral("^[0-9#*]{1,2}$"));
    // Goes through the mode rows too, so their codes must also differ from those of the
    // characters.
    for (const KeyMapEntry& entry : m_state.KeyMap) {
        EXPECT_TRUE(keypad.match(entry.Code).hasMatch()) << entry.Code.toStdString();
        codes.insert(entry.Code);
    }
    for (int row = SettingsState::FirstCharacterRow; row <= SettingsState::KeyMapRows; ++row)
        rowCharacters.append(m_state.keyMapRow(row).Character);
    // Compares order as well as content: 26 letters, 10 digits and 7 others make 43 rows, which
    // with the two mode rows gives the 45 lines counted above.
    EXPECT_EQ(rowCharacters, characters);
    EXPECT_EQ(codes.size(), SettingsState::KeyMapRows); // no two rows share a code
}

TEST_F(DeliveredKeyMap, LettersAreKeyAndPlaceDigitsAndSpaceAsUsual) {
    // A letter's code is its telephone key, then its place on that key: "h" is second on GHI, key
    // 4, hence 42, and "s" is fourth on PQRS, key 7, hence 74. A digit follows a 0, so "5" is 05.
    const struct {
        const char* character;
        const char* code;
    } cases[] = {
        {"h", "42"}, {"i", "43"}, {"Space", "10"}, {"5", "05"}, {"a", "21"},
        {"p", "71"}, {"s", "74"}, {"z", "94"},     {"0", "00"}, {"9", "09"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codeOf(QString::fromLatin1(c.character)), QString::fromLatin1(c.code))
            << c.character;
}

} // namespace
