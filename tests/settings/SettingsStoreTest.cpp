#include "settings/SettingsStore.h"
#include "platform/registry/Registry.h"
#include "schedule/RecordFormat.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempFolders.h"

#include <QDir>
#include <QFileInfo>
#include <array>
#include <gtest/gtest.h>

namespace {

using Status = Registry::Status;

const QString kTitle = QStringLiteral("Tamsel Quorvane 3.0");
const QString kUserKey = QStringLiteral("Software\\Tamsel Quorvane");
const QString kRunKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString kDefaultSequence = QStringLiteral("ATM2X4DT12345678,,,,#<M>**,");

QList<KeyMapEntry> numberedRows(int count, const QString& prefix) {
    QList<KeyMapEntry> rows;
    for (int i = 1; i <= count; ++i)
        rows.append({prefix + QString::number(i), QString::number(i % 100)});
    return rows;
}

QByteArray keyMapBytes(const QList<KeyMapEntry>& rows) {
    QByteArray bytes;
    for (const KeyMapEntry& row : rows)
        bytes += RecordFormat::encode(row.Character, row.Code);
    return bytes;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    SettingsStoreTest()
        : m_registry(Registry::forCurrentUser()),
          m_store(m_state, m_registry, m_folders.programFolder(), m_boxes) {
        m_state.ExePath = QStringLiteral("/opt/Tamsel Quorvane/tamsel-quorvane");
    }

    QString keyMapFile() const { return m_folders.programFolder() + QStringLiteral("/KeyMap.dat"); }
    QString autostartFile() const {
        return m_folders.autostartFolder() + QStringLiteral("/tamsel-quorvane.desktop");
    }

    // A user-key value as stored: its status and raw bytes (read with room
    // to spare, so values too long for the settings' buffer show too).
    std::pair<Status, QByteArray> storedValue(const QString& name) {
        Registry registry = Registry::forCurrentUser();
        Registry::Key key = Registry::Key::Invalid;
        registry.createKey(Registry::Hive::CurrentUser, kUserKey, QString(), &key);
        std::array<char, 4096> buffer{};
        const auto result = registry.queryValue(key, name, buffer);
        return {result.status, QByteArray(buffer.data(), result.status == Status::Success
                                                             ? static_cast<qsizetype>(result.size)
                                                             : 0)};
    }
    void storeValue(const QString& name, const QByteArray& data) {
        Registry registry = Registry::forCurrentUser();
        Registry::Key key = Registry::Key::Invalid;
        registry.createKey(Registry::Hive::CurrentUser, kUserKey, QStringLiteral("Quorvane"), &key);
        ASSERT_EQ(registry.setValue(key, name, Registry::ValueType::String, data), Status::Success);
    }
    void fillKeyMap(const QString& character, const QString& code) {
        for (KeyMapEntry& entry : m_state.KeyMap)
            entry = {character, code};
    }

    TempFolders m_folders;
    SettingsState m_state;
    ScriptedMessageBoxes m_boxes;
    Registry m_registry;
    SettingsStore m_store;
};

TEST_F(SettingsStoreTest, FirstStart) {
    m_store.LoadSettings();

    Registry registry = Registry::forCurrentUser();
    Registry::Key key = Registry::Key::Invalid;
    bool created = true;
    registry.createKey(Registry::Hive::CurrentUser, kUserKey, QString(), &key, &created);
    EXPECT_FALSE(created);
    QString classText;
    registry.queryKeyClass(key, &classText);
    EXPECT_EQ(classText, QStringLiteral("Quorvane"));

    EXPECT_EQ(storedValue(QStringLiteral("PageSequence")),
              std::make_pair(Status::Success, QByteArray("\0", 1)));
    EXPECT_EQ(storedValue(QStringLiteral("COMPort")).first, Status::NotFound);
    EXPECT_EQ(storedValue(QStringLiteral("NoMessages")).first, Status::NotFound);

    EXPECT_EQ(m_state.ComPort, QString());
    EXPECT_EQ(m_state.PagingSequence, QString());
    EXPECT_EQ(m_state.NoMessages, QStringLiteral("0"));
    EXPECT_EQ(m_state.AutoLaunchOn, 0);
    EXPECT_FALSE(QFileInfo::exists(autostartFile()));
    for (const KeyMapEntry& entry : m_state.KeyMap)
        EXPECT_EQ(entry, KeyMapEntry{});

    // No KeyMap.dat: one stop box, and no key map is made up.
    ASSERT_EQ(m_boxes.count(), 1);
    const auto& box = m_boxes.shown().first();
    EXPECT_EQ(box.text, QStringLiteral("53: File not found\r\nUnable to access KeyMap.dat"));
    EXPECT_EQ(box.icon, MessageBoxes::Icon::Stop);
    EXPECT_EQ(box.buttons, MessageBoxes::Buttons::Ok);
    EXPECT_EQ(box.title, kTitle);
    EXPECT_FALSE(QFileInfo::exists(keyMapFile()));
}

TEST_F(SettingsStoreTest, KeyMapFailuresAreShownOnlyWhenNoMessagesIsZero) {
    const struct {
        QByteArray stored; // NoMessages as stored; empty = none stored
        int boxes;
    } cases[] = {{"", 1}, {"0", 1}, {"1", 0}, {"yes", 0}, {"00", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.constData());
        m_boxes.clear();
        if (!c.stored.isEmpty())
            storeValue(QStringLiteral("NoMessages"), c.stored + '\0');
        m_state.NoMessages = QStringLiteral("0"); // as the main window sets it before loading
        m_store.LoadSettings();
        EXPECT_EQ(m_boxes.count(), c.boxes);
        if (!c.stored.isEmpty()) {
            EXPECT_EQ(m_state.NoMessages, QString::fromLatin1(c.stored));
        }
    }
}

TEST_F(SettingsStoreTest, ShortKeyMapLoadsItsRowsAndKeepsTheRest) {
    fillKeyMap(QStringLiteral("old"), QStringLiteral("9"));
    TempFolders::writeFile(keyMapFile(), keyMapBytes(numberedRows(10, QStringLiteral("r"))));

    m_store.LoadSettings();
    EXPECT_EQ(m_boxes.count(), 0);
    for (int row = 1; row <= 10; ++row)
        EXPECT_EQ(m_state.keyMapRow(row),
                  (KeyMapEntry{QStringLiteral("r") + QString::number(row), QString::number(row)}));
    for (int row = 11; row <= 45; ++row)
        EXPECT_EQ(m_state.keyMapRow(row),
                  (KeyMapEntry{QStringLiteral("old"), QStringLiteral("9")}));
}

TEST_F(SettingsStoreTest, KeyMapOf46RecordsLoads45AndFails) {
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        m_boxes.clear();
        storeValue(QStringLiteral("NoMessages"),
                   quiet ? QByteArray("1\0", 2) : QByteArray("0\0", 2));
        TempFolders::writeFile(keyMapFile(), keyMapBytes(numberedRows(46, QStringLiteral("x"))));

        m_store.LoadSettings();
        for (int row = 1; row <= 45; ++row)
            EXPECT_EQ(m_state.keyMapRow(row).Character, QStringLiteral("x") + QString::number(row));
        if (quiet) {
            EXPECT_EQ(m_boxes.count(), 0);
        } else {
            ASSERT_EQ(m_boxes.count(), 1);
            EXPECT_EQ(m_boxes.shown().first().text,
                      QStringLiteral("9: Subscript out of range\r\nUnable to access KeyMap.dat"));
        }

        // The file is not held open: saving rewrites it with 45 records.
        m_store.SaveSettings(kDefaultSequence, QStringLiteral("1"), quiet, false,
                             numberedRows(45, QStringLiteral("y")));
        EXPECT_EQ(TempFolders::readFile(keyMapFile()),
                  keyMapBytes(numberedRows(45, QStringLiteral("y"))));
    }
}

TEST_F(SettingsStoreTest, CutOffRecordEndsTheKeyMapLoad) {
    fillKeyMap(QStringLiteral("old"), QStringLiteral("9"));
    TempFolders::writeFile(keyMapFile(),
                           keyMapBytes(numberedRows(3, QStringLiteral("r"))) + "\"r4\",\"4");
    m_store.LoadSettings();
    EXPECT_EQ(m_state.keyMapRow(3).Character, QStringLiteral("r3"));
    EXPECT_EQ(m_state.keyMapRow(4).Character, QStringLiteral("old"));
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_EQ(m_boxes.shown().first().text,
              QStringLiteral("62: Input past end of file\r\nUnable to access KeyMap.dat"));
}

TEST_F(SettingsStoreTest, UnreadableKeyMapIsReported) {
    ASSERT_TRUE(QDir().mkpath(keyMapFile())); // a folder in its place cannot be read
    m_store.LoadSettings();
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_EQ(m_boxes.shown().first().text,
              QStringLiteral("75: Path/File access error\r\nUnable to access KeyMap.dat"));
}

TEST_F(SettingsStoreTest, SaveThenLoadGivesBackTheSameSettings) {
    const QList<KeyMapEntry> rows = numberedRows(45, QStringLiteral("c"));
    m_store.SaveSettings(kDefaultSequence, QStringLiteral("3"), true, true, rows);

    EXPECT_EQ(m_state.PagingSequence, kDefaultSequence);
    EXPECT_EQ(m_state.ComPort, QStringLiteral("3"));
    EXPECT_EQ(m_state.NoMessages, QStringLiteral("1"));
    EXPECT_EQ(m_state.AutoLaunchOn, 1);
    EXPECT_EQ(m_boxes.count(), 0);

    // What is stored, byte for byte.
    EXPECT_EQ(storedValue(QStringLiteral("PageSequence")).second, kDefaultSequence.toUtf8() + '\0');
    EXPECT_EQ(storedValue(QStringLiteral("COMPort")).second, QByteArray("3\0", 2));
    EXPECT_EQ(storedValue(QStringLiteral("NoMessages")).second, QByteArray("1\0", 2));
    EXPECT_EQ(TempFolders::readFile(keyMapFile()), keyMapBytes(rows));
    EXPECT_TRUE(QFileInfo::exists(autostartFile()));
    EXPECT_TRUE(TempFolders::readFile(autostartFile())
                    .contains("\nExec=\"/opt/Tamsel Quorvane/tamsel-quorvane\"\n"));

    SettingsState loaded;
    Registry registry = Registry::forCurrentUser();
    SettingsStore store(loaded, registry, m_folders.programFolder(), m_boxes);
    store.LoadSettings();
    EXPECT_EQ(loaded.PagingSequence, kDefaultSequence); // the trailing comma too
    EXPECT_EQ(loaded.ComPort, QStringLiteral("3"));
    EXPECT_EQ(loaded.NoMessages, QStringLiteral("1"));
    EXPECT_EQ(loaded.AutoLaunchOn, 1);
    EXPECT_EQ(loaded.KeyMap, m_state.KeyMap);
    EXPECT_EQ(m_boxes.count(), 0);

    // Unchecking both stores "0" and removes the autostart entry.
    m_store.SaveSettings(kDefaultSequence, QStringLiteral("3"), false, false, rows);
    EXPECT_FALSE(QFileInfo::exists(autostartFile()));
    store.LoadSettings();
    EXPECT_EQ(loaded.NoMessages, QStringLiteral("0"));
    EXPECT_EQ(loaded.AutoLaunchOn, 0);
}

TEST_F(SettingsStoreTest, SequenceOf255ReadsBackAndLongerIsLeftAlone) {
    const QString longest(255, QLatin1Char('7'));
    m_store.SaveSettings(longest, QStringLiteral("1"), false, false, {});
    m_store.LoadSettings();
    EXPECT_EQ(m_state.PagingSequence, longest);

    const QString tooLong = QStringLiteral("ATDT") + QString(252, QLatin1Char('1'));
    m_store.SaveSettings(tooLong, QStringLiteral("1"), false, false, {});
    for (int load = 0; load < 2; ++load) {
        m_store.LoadSettings();
        EXPECT_EQ(m_state.PagingSequence, QString());
        EXPECT_EQ(m_state.ComPort, QStringLiteral("1")); // the other values still read
        EXPECT_EQ(storedValue(QStringLiteral("PageSequence")).second, tooLong.toUtf8() + '\0');
    }
}

TEST_F(SettingsStoreTest, ValuesWithNoDataReadAsEmpty) {
    storeValue(QStringLiteral("PageSequence"), QByteArray());
    storeValue(QStringLiteral("COMPort"), QByteArray());
    storeValue(QStringLiteral("NoMessages"), QByteArray());
    TempFolders::writeFile(keyMapFile(), keyMapBytes(numberedRows(45, QStringLiteral("k"))));
    m_state.PagingSequence = QStringLiteral("before");

    m_store.LoadSettings();
    EXPECT_EQ(m_state.PagingSequence, QString());
    EXPECT_EQ(m_state.ComPort, QString());
    EXPECT_EQ(m_state.NoMessages, QString()); // read, so boxes are suppressed
    EXPECT_EQ(m_state.keyMapRow(45).Character, QStringLiteral("k45"));
    EXPECT_EQ(storedValue(QStringLiteral("PageSequence")).second, QByteArray()); // not rewritten
}

TEST_F(SettingsStoreTest, RunValueOfAnyProgramMeansAutoLaunchOn) {
    TempFolders::writeFile(autostartFile(),
                           "[Desktop Entry]\nType=Application\nExec=/usr/bin/other-program\n");
    m_store.LoadSettings();
    EXPECT_EQ(m_state.AutoLaunchOn, 1);
    EXPECT_EQ(TempFolders::readFile(autostartFile()),
              QByteArray("[Desktop Entry]\nType=Application\nExec=/usr/bin/other-program\n"));
}

TEST_F(SettingsStoreTest, DisablingWhenNotEnabledChangesNothing) {
    m_store.DisableAutoLaunch();
    EXPECT_FALSE(QFileInfo::exists(autostartFile()));
    EXPECT_FALSE(QDir(m_folders.autostartFolder()).exists());
    EXPECT_EQ(m_boxes.count(), 0);
}

TEST_F(SettingsStoreTest, KeyMapThatCannotBeWrittenIsReportedAfterTheRegistry) {
    ASSERT_TRUE(QDir().mkpath(keyMapFile())); // a folder in its place cannot be replaced
    fillKeyMap(QStringLiteral("old"), QStringLiteral("9"));

    m_store.SaveSettings(kDefaultSequence, QStringLiteral("2"), false, true,
                         numberedRows(45, QStringLiteral("n")));
    ASSERT_EQ(m_boxes.count(), 1);
    const auto& box = m_boxes.shown().first();
    EXPECT_EQ(box.text, QStringLiteral("75: Path/File access error")); // nothing after it
    EXPECT_EQ(box.icon, MessageBoxes::Icon::Stop);
    EXPECT_EQ(box.title, kTitle);

    // The steps before the key map are done; the key map rows are not.
    EXPECT_EQ(storedValue(QStringLiteral("COMPort")).second, QByteArray("2\0", 2));
    EXPECT_TRUE(QFileInfo::exists(autostartFile()));
    EXPECT_EQ(m_state.keyMapRow(1).Character, QStringLiteral("old"));

    // With unattended execution chosen in the same save, no box.
    m_boxes.clear();
    m_store.SaveSettings(kDefaultSequence, QStringLiteral("2"), true, true,
                         numberedRows(45, QStringLiteral("n")));
    EXPECT_EQ(m_boxes.count(), 0);
}

TEST_F(SettingsStoreTest, FortySixthRowFailsAndLeavesTheKeyMapFileWhole) {
    const QByteArray before = keyMapBytes(numberedRows(45, QStringLiteral("b")));
    TempFolders::writeFile(keyMapFile(), before);

    m_store.SaveSettings(kDefaultSequence, QStringLiteral("4"), false, false,
                         numberedRows(46, QStringLiteral("a")));
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_EQ(m_boxes.shown().first().text, QStringLiteral("9: Subscript out of range"));
    for (int row = 1; row <= 45; ++row)
        EXPECT_EQ(m_state.keyMapRow(row).Character, QStringLiteral("a") + QString::number(row));
    EXPECT_EQ(TempFolders::readFile(keyMapFile()), before);
    EXPECT_TRUE(QDir(m_folders.programFolder())
                    .entryList(QDir::Files | QDir::Hidden)
                    .filter(QStringLiteral("KeyMap"))
                    .size() == 1); // no half-written file left beside it
}

} // namespace
