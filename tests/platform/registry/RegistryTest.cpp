/*
 * Checks a registry kept in text files, one per hive, with one value of the Run key held by the
 * autostart entry instead. Tests open a key with createKey(), use the handle to set, query, list
 * or delete values, and then look at the files on disk or at a second Registry. A new Registry
 * over the same temporary folders plays the part of a program restart, so what it finds must have
 * come from disk. The later tests cover damaged and unreadable hives, edits made to the file from
 * outside, and the autostart value.
 */
#include "platform/registry/Registry.h"
#include "platform/registry/HiveTextFormat.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <gtest/gtest.h>

namespace {

using Hive = Registry::Hive;
using Status = Registry::Status;
using Key = Registry::Key;

const QString kUserKey = QStringLiteral("Software\\Tamsel Quorvane");
// The same path is used in both hives: under the machine hive one of its values is the autostart
// entry, under the user hive it is an ordinary key.
const QString kRunKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");

class RegistryTest : public ::testing::Test {
protected:
    // Can be called repeatedly within a test, and each result works on the same folders. The entry
    // file is named tq-test, apart from the real program's name.
    Registry makeRegistry() const {
        return Registry(m_folders.configFolder(),
                        {kRunKey, QStringLiteral("Tamsel Quorvane"),
                         AutostartEntry(m_folders.autostartFolder(), QStringLiteral("tq-test"))});
    }
    QString hiveFile(Hive hive) const {
        return m_folders.configFolder() + QLatin1Char('/') + Registry::hiveName(hive) +
               QStringLiteral(".hive");
    }
    QString autostartFile() const {
        return m_folders.autostartFolder() + QStringLiteral("/tq-test.desktop");
    }

    // Creates the key if it is missing, so a test that must know whether it existed calls
    // createKey() itself. The check is EXPECT because a fatal ASSERT cannot be used in a function
    // that returns a value; on failure the status is reported and the test goes on.
    static Key open(Registry& registry, Hive hive, const QString& path,
                    const QString& classText = QString()) {
        Key key = Key::Invalid;
        EXPECT_EQ(registry.createKey(hive, path, classText, &key), Status::Success);
        return key;
    }
    // Reads a value the way the settings do: into a 256-byte buffer.
    static std::pair<Registry::QueryResult, QByteArray> query(Registry& registry, Key key,
                                                              const QString& name) {
        std::array<char, 256> buffer{};
        const auto result = registry.queryValue(key, name, buffer);
        // The data is taken only on success. With MoreData the size is the length needed, for
        // example 257, and copying that much would read past the 256-byte buffer.
        return {result, QByteArray(buffer.data(), result.status == Status::Success
                                                      ? static_cast<qsizetype>(result.size)
                                                      : 0)};
    }

    // GoogleTest builds a new fixture for each test, so no hive carries over from one test to the
    // next.
    TempFolders m_folders;
};

TEST_F(RegistryTest, KeysAndValuesOutliveTheRegistryObject) {
    {
        Registry registry = makeRegistry();
        // Starts with the opposite of the expected answer, so the check below proves that
        // createKey() set it.
        bool created = false;
        Key key = Key::Invalid;
        ASSERT_EQ(registry.createKey(Hive::CurrentUser, kUserKey, QStringLiteral("Quorvane"), &key,
                                     &created),
                  Status::Success);
        EXPECT_TRUE(created);
        EXPECT_EQ(registry.setValue(key, QStringLiteral("COMPort"), Registry::ValueType::String,
                                    Registry::stringData(QStringLiteral("3"))),
                  Status::Success);
        // The registry is then destroyed with the block, so what follows has to be read back from
        // disk.
        EXPECT_EQ(registry.closeKey(key), Status::Success);
    }

    Registry registry = makeRegistry();
    bool created = true;
    Key key = Key::Invalid;
    ASSERT_EQ(
        registry.createKey(Hive::CurrentUser, kUserKey, QStringLiteral("Other"), &key, &created),
        Status::Success);
    EXPECT_FALSE(created);
    QString classText;
    EXPECT_EQ(registry.queryKeyClass(key, &classText), Status::Success);
    EXPECT_EQ(classText, QStringLiteral("Quorvane")); // an existing key keeps its class

    const auto [result, data] = query(registry, key, QStringLiteral("COMPort"));
    EXPECT_EQ(result.status, Status::Success);
    EXPECT_EQ(result.type, Registry::ValueType::String);
    EXPECT_EQ(result.size, 2u); // the terminating NUL is part of the data
    // The length is given because the data contains a NUL, at which a plain C string would end.
    EXPECT_EQ(data, QByteArray("3\0", 2));

    // The user hive is separate from the machine hive.
    const Key machine = open(registry, Hive::LocalMachine, kUserKey);
    // Opening made the key in the machine hive too, so it is the value that is not found, not the
    // key.
    EXPECT_EQ(query(registry, machine, QStringLiteral("COMPort")).first.status, Status::NotFound);
}

TEST_F(RegistryTest, DataBytesAndNamesRoundTripExactly) {
    // Holds the bytes 0 to 255, among them NUL, newline, quote and percent, which the text format
    // cannot simply write as they are.
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte.append(static_cast<char>(b));
    // The text %41 looks like an escape of the format and would come back as A if the percent sign
    // were not escaped itself.
    const QString oddName = QStringLiteral("name \"with\" %41 quotes, \\ and \u00e9\u4e2d");
    // The backslash separates levels, so this is a path of three keys.
    const QString oddKey = QStringLiteral("Software\\Key \"x\" %25\\\u00fc");
    {
        Registry registry = makeRegistry();
        const Key key = open(registry, Hive::CurrentUser, oddKey, QStringLiteral("class\n\"%\""));
        ASSERT_EQ(registry.setValue(key, oddName, Registry::ValueType::Binary, everyByte),
                  Status::Success);
        ASSERT_EQ(registry.setValue(key, QStringLiteral("empty"), Registry::ValueType::String,
                                    QByteArray()),
                  Status::Success);
    }
    Registry registry = makeRegistry();
    const Key key = open(registry, Hive::CurrentUser, oddKey);
    std::array<char, 300> buffer{};
    const auto result = registry.queryValue(key, oddName, buffer);
    ASSERT_EQ(result.status, Status::Success);
    EXPECT_EQ(result.type, Registry::ValueType::Binary);
    EXPECT_EQ(QByteArray(buffer.data(), result.size), everyByte);
    QString classText;
    registry.queryKeyClass(key, &classText);
    // The key was reopened with an empty class, which did not overwrite the stored one.
    EXPECT_EQ(classText, QStringLiteral("class\n\"%\""));

    // A value with no data at all exists and has size 0.
    const auto empty = query(registry, key, QStringLiteral("empty"));
    EXPECT_EQ(empty.first.status, Status::Success);
    EXPECT_EQ(empty.first.size, 0u);
}

TEST_F(RegistryTest, HiveFileIsReadableText) {
    Registry registry = makeRegistry();
    const Key key = open(registry, Hive::CurrentUser, kUserKey, QStringLiteral("Quorvane"));
    registry.setValue(key, QStringLiteral("PageSequence"), Registry::ValueType::String,
                      Registry::stringData(QStringLiteral("ATM2X4DT12345678,,,,#<M>**,")));
    // The registry is still alive and the key still open: setValue() has already written the file,
    // with no close needed.
    const QByteArray text = TempFolders::readFile(hiveFile(Hive::CurrentUser));
    EXPECT_TRUE(text.contains("key \"Software\\Tamsel Quorvane\" class \"Quorvane\"\n"))
        << text.constData();
    // The terminating NUL shows up as %00.
    EXPECT_TRUE(text.contains("value \"PageSequence\" REG_SZ \"ATM2X4DT12345678,,,,#<M>**,%00\"\n"))
        << text.constData();
    // A hive that nobody opened leaves no file behind.
    EXPECT_FALSE(QFileInfo::exists(hiveFile(Hive::LocalMachine)));
}

TEST_F(RegistryTest, ANewSettingsFolderIsTheUsersAlone) {
    // Removed so that the registry has to create the folder itself and choose its permissions.
    QDir(m_folders.configFolder()).removeRecursively();
    Registry registry = makeRegistry();
    const Key key = open(registry, Hive::CurrentUser, kUserKey);
    registry.setValue(key, QStringLiteral("COMPort"), Registry::ValueType::String,
                      Registry::stringData(QStringLiteral("1")));
    ASSERT_TRUE(QFileInfo::exists(hiveFile(Hive::CurrentUser)));
    // Masks out the owner's bits; an empty rest means that group and others can neither read,
    // write nor enter the folder.
    EXPECT_EQ(QFileInfo(m_folders.configFolder()).permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                   QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
}

TEST_F(RegistryTest, ReadBufferBoundsTheData) {
    Registry registry = makeRegistry();
    const Key key = open(registry, Hive::CurrentUser, kUserKey);
    // With the terminator, 255 characters make 256 bytes and just fill the buffer, while the 256
    // characters below make 257, one too many.
    registry.setValue(key, QStringLiteral("fits"), Registry::ValueType::String,
                      Registry::stringData(QString(255, QLatin1Char('x'))));
    registry.setValue(key, QStringLiteral("long"), Registry::ValueType::String,
                      Registry::stringData(QString(256, QLatin1Char('y'))));

    const auto fits = query(registry, key, QStringLiteral("fits"));
    EXPECT_EQ(fits.first.status, Status::Success);
    EXPECT_EQ(fits.first.size, 256u);
    EXPECT_EQ(Registry::stringFromData(fits.second), QString(255, QLatin1Char('x')));

    std::array<char, 256> buffer;
    // A known filling shows whether a read that fails for lack of room has touched the buffer.
    buffer.fill('z');
    const auto tooLong = registry.queryValue(key, QStringLiteral("long"), buffer);
    EXPECT_EQ(tooLong.status, Status::MoreData);
    // The size reported is the one needed, so a caller could come back with a larger buffer.
    EXPECT_EQ(tooLong.size, 257u);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](char c) { return c == 'z'; }));
}

TEST_F(RegistryTest, TextOfValueData) {
    // Text ends at the first NUL or, failing that, at the end of the data, so the bytes after "ab"
    // and its NUL are ignored. The bytes are UTF-8: the six of the last case are two for each
    // accented letter, one for t and one terminator.
    const struct {
        QByteArray data;
        QString text;
    } cases[] = {
        {QByteArray("abc\0", 4), QStringLiteral("abc")},
        {QByteArray(), QString()},                  // no data at all
        {QByteArray("\0", 1), QString()},           // just the terminator
        {QByteArray("abc"), QStringLiteral("abc")}, // stored without terminator
        {QByteArray("ab\0cd\0", 6), QStringLiteral("ab")},
        {QByteArray("\xc3\xa9t\xc3\xa9\0", 6), QStringLiteral("\u00e9t\u00e9")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Registry::stringFromData(c.data), c.text) << c.data.toHex().constData();
    // The other direction always adds the terminator: two bytes for the letter and one NUL.
    EXPECT_EQ(Registry::stringData(QStringLiteral("\u00e9")), QByteArray("\xc3\xa9\0", 3));
}

TEST_F(RegistryTest, DeleteCloseAndCaseOfNames) {
    Registry registry = makeRegistry();
    const Key key = open(registry, Hive::CurrentUser, kUserKey);
    registry.setValue(key, QStringLiteral("NoMessages"), Registry::ValueType::String,
                      Registry::stringData(QStringLiteral("1")));

    // Key paths and value names are matched without regard to case.
    const Key other =
        open(registry, Hive::CurrentUser, QStringLiteral("SOFTWARE\\tamsel quorvane"));
    // The value was set through the first handle and is seen through the second, so both stand for
    // one key.
    EXPECT_EQ(query(registry, other, QStringLiteral("nomessages")).first.status, Status::Success);

    EXPECT_EQ(registry.deleteValue(other, QStringLiteral("NOMESSAGES")), Status::Success);
    // Deleted through the other handle just before, so there is nothing left to delete here.
    EXPECT_EQ(registry.deleteValue(key, QStringLiteral("NoMessages")), Status::NotFound);
    EXPECT_EQ(query(registry, key, QStringLiteral("NoMessages")).first.status, Status::NotFound);

    EXPECT_EQ(registry.closeKey(key), Status::Success);
    // A closed handle stays unusable, for closing again as well as for reading and writing.
    EXPECT_EQ(registry.closeKey(key), Status::InvalidHandle);
    EXPECT_EQ(query(registry, key, QStringLiteral("NoMessages")).first.status,
              Status::InvalidHandle);
    EXPECT_EQ(registry.setValue(key, QStringLiteral("x"), Registry::ValueType::String, "1"),
              Status::InvalidHandle);

    // A fresh registry shows that the deletion reached the file and not just the memory of the
    // first.
    Registry reopened = makeRegistry();
    const Key again = open(reopened, Hive::CurrentUser, kUserKey);
    EXPECT_EQ(query(reopened, again, QStringLiteral("NoMessages")).first.status, Status::NotFound);
}

TEST_F(RegistryTest, KeysBelowImplyTheKeysAbove) {
    Registry registry = makeRegistry();
    open(registry, Hive::CurrentUser, QStringLiteral("A\\B\\C"), QStringLiteral("deep"));
    // Only the deepest key was asked for, yet the one above it now exists, so this must turn
    // false.
    bool created = true;
    Key key = Key::Invalid;
    EXPECT_EQ(
        registry.createKey(Hive::CurrentUser, QStringLiteral("A\\B"), QString(), &key, &created),
        Status::Success);
    EXPECT_FALSE(created);
    // A leading backslash would make the first key name empty, just as the doubled one below does
    // in the middle.
    EXPECT_EQ(registry.createKey(Hive::CurrentUser, QStringLiteral("\\A"), QString(), &key),
              Status::InvalidName);
    // The variable was last filled by a successful call, so a failed call resets it and leaves no
    // old handle to be used by mistake.
    EXPECT_EQ(key, Key::Invalid);
    EXPECT_EQ(registry.createKey(Hive::CurrentUser, QStringLiteral("A\\\\B"), QString(), &key),
              Status::InvalidName);
}

TEST_F(RegistryTest, DamagedHiveReadsEmptyAndIsKeptBeforeTheFirstWrite) {
    // Each sample fails for a reason of its own: no heading, no end line, an escape that is not
    // hexadecimal, binary data, and excessive length. The binary sample gives its length because
    // it begins with a NUL.
    const QByteArray damaged[] = {
        QByteArray("this is not a hive\n"),
        // a hive cut off before its end line
        QByteArray("tamsel-quorvane-hive 1\nkey \"Software\\Tamsel Quorvane\" class \"Q\"\n"),
        QByteArray("tamsel-quorvane-hive 1\nkey \"Software\" class \"Q\"\nvalue \"a\" REG_SZ "
                   "\"bad escape %G1\"\nend\n"),
        QByteArray("\x00\x01\x02garbage", 10),
        // a sound heading, then more than a hive ever holds
        QByteArray("tamsel-quorvane-hive 1\n; ") + QByteArray(RegistryHive::LongestFile, 'x') +
            "\nend\n",
    };
    for (const QByteArray& bytes : damaged) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        // Starts each round from an empty folder, so a copy found later belongs to this sample.
        QDir(m_folders.configFolder()).removeRecursively();
        const QString file = hiveFile(Hive::CurrentUser);
        TempFolders::writeFile(file, bytes);

        Registry registry = makeRegistry();
        Key key = Key::Invalid;
        bool created = false;
        // Opening an existing key of the damaged hive: it reads as empty, so
        // the key is created anew, and that first write keeps a copy.
        ASSERT_EQ(registry.createKey(Hive::CurrentUser, QStringLiteral("Software"),
                                     QStringLiteral("c"), &key, &created),
                  Status::Success);
        EXPECT_TRUE(created);
        // The third sample does hold a value named a before its bad escape would be decoded;
        // nothing of a damaged hive may be used, not even the readable part.
        EXPECT_EQ(query(registry, key, QStringLiteral("a")).first.status, Status::NotFound);
        // The copy must match byte for byte, since the damaged file itself has been replaced by
        // now.
        EXPECT_EQ(TempFolders::readFile(file + QStringLiteral(".damaged")), bytes);

        // A second write to the same hive: the file is sound by now and must not be copied aside
        // again.
        registry.setValue(key, QStringLiteral("a"), Registry::ValueType::String, "x");
        // The replacement is a sound hive, and only one copy was kept.
        EXPECT_TRUE(HiveTextFormat::read(TempFolders::readFile(file)).has_value());
        EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".damaged-2")));
    }
}

// Start after start with a damaged hive, one copy is kept under one name
// (the latest damage), and the registry names the damaged file and its copy.
TEST_F(RegistryTest, ADamagedHiveIsKeptUnderOneNameAndNamed) {
    const QString file = hiveFile(Hive::CurrentUser);
    const QString copy = file + QStringLiteral(".damaged");
    // A copy from an earlier run already has the name, so the first round must replace it and not
    // pick another.
    TempFolders::writeFile(copy, "older copy");
    for (const QByteArray& damage : {QByteArray("newer damage"), QByteArray("newest damage")}) {
        TempFolders::writeFile(file, damage);
        Registry registry = makeRegistry();
        // Named as soon as read, and kept aside with the first change.
        EXPECT_FALSE(registry.damage(Hive::CurrentUser).contains(QStringLiteral("kept as")));
        // Creates the key, as the damaged hive reads empty, and this change is what moves the old
        // content aside.
        open(registry, Hive::CurrentUser, kUserKey);
        EXPECT_EQ(TempFolders::readFile(copy), damage);
        const QString told = registry.damage(Hive::CurrentUser);
        EXPECT_TRUE(told.contains(file + QStringLiteral(" is damaged"))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("kept as ") + copy)) << told.toStdString();
        // Damage is told per hive; the untouched machine hive has none to report.
        EXPECT_TRUE(registry.damage(Hive::LocalMachine).isEmpty());
    }
    // The wildcard would also catch numbered copies, so one match means that the rounds piled up
    // no others.
    EXPECT_EQ(QDir(QFileInfo(file).absolutePath())
                  .entryList({QStringLiteral("*.damaged*")}, QDir::Files)
                  .size(),
              1);
}

TEST_F(RegistryTest, UnreadableHiveIsNeverReplaced) {
    // A folder where the hive file should be cannot be read nor copied.
    const QString file = hiveFile(Hive::CurrentUser);
    // Creates a folder under the hive file's own name.
    ASSERT_TRUE(QDir().mkpath(file));
    TempFolders::writeFile(file + QStringLiteral("/inside"), "keep me");

    Registry registry = makeRegistry();
    Key key = Key::Invalid;
    // The old content cannot be saved first, so creating the key is refused and the hive stays as
    // it is.
    EXPECT_EQ(registry.createKey(Hive::CurrentUser, kUserKey, QString(), &key),
              Status::WriteFailed);
    EXPECT_EQ(key, Key::Invalid);
    // The file inside shows that the folder was neither removed nor replaced.
    EXPECT_EQ(TempFolders::readFile(file + QStringLiteral("/inside")), QByteArray("keep me"));

    // The other hive is unaffected.
    const Key machine = open(registry, Hive::LocalMachine, kUserKey);
    EXPECT_NE(machine, Key::Invalid);
}

TEST_F(RegistryTest, ChangesMadeToTheFileArePickedUpWhenAKeyIsOpened) {
    Registry registry = makeRegistry();
    const Key key = open(registry, Hive::CurrentUser, kUserKey);
    registry.setValue(key, QStringLiteral("COMPort"), Registry::ValueType::String,
                      Registry::stringData(QStringLiteral("1")));
    registry.closeKey(key);

    QByteArray text = TempFolders::readFile(hiveFile(Hive::CurrentUser));
    // Changes the stored port from 1 to 7 and keeps the %00 terminator, so the hive stays
    // well-formed.
    text.replace("\"1%00\"", "\"7%00\"");
    TempFolders::writeFile(hiveFile(Hive::CurrentUser), text);

    // The same registry object is used, so the 7 can only come from reading the file again at this
    // call.
    const Key again = open(registry, Hive::CurrentUser, kUserKey);
    EXPECT_EQ(query(registry, again, QStringLiteral("COMPort")).second, QByteArray("7\0", 2));
}

TEST_F(RegistryTest, ValueNamesListAKeysValues) {
    Registry registry = makeRegistry();
    const Key ports =
        open(registry, Hive::LocalMachine, QStringLiteral("HARDWARE\\DEVICEMAP\\SERIALCOMM"));
    registry.setValue(ports, QStringLiteral("/dev/ttyACM0"), Registry::ValueType::String,
                      Registry::stringData(QStringLiteral("COM3")));
    registry.setValue(ports, QStringLiteral("/dev/pts/7"), Registry::ValueType::String,
                      Registry::stringData(QStringLiteral("COM1")));
    // Writes the first name a second time: the value changes, but the name is listed once and
    // keeps its place.
    registry.setValue(ports, QStringLiteral("/dev/ttyACM0"), Registry::ValueType::String,
                      Registry::stringData(QStringLiteral("COM4")));
    QStringList names;
    EXPECT_EQ(registry.valueNames(ports, &names), Status::Success);
    EXPECT_EQ(names, (QStringList{QStringLiteral("/dev/ttyACM0"), QStringLiteral("/dev/pts/7")}));

    const Key run = open(registry, Hive::LocalMachine, kRunKey);
    registry.valueNames(run, &names);
    // The list still held two names from the call above, so it is replaced, not added to.
    EXPECT_TRUE(names.isEmpty());
    registry.setValue(run, QStringLiteral("Tamsel Quorvane"), Registry::ValueType::String,
                      Registry::stringData(QStringLiteral("/bin/tq")));
    registry.valueNames(run, &names);
    // The autostart value is listed like any other, although it is not stored in the hive.
    EXPECT_EQ(names, QStringList{QStringLiteral("Tamsel Quorvane")});

    registry.closeKey(run);
    EXPECT_EQ(registry.valueNames(run, &names), Status::InvalidHandle);
}

TEST_F(RegistryTest, RunValueIsTheAutostartEntry) {
    Registry registry = makeRegistry();
    const Key run = open(registry, Hive::LocalMachine, kRunKey, QStringLiteral("AutoLaunch"));
    const QString name = QStringLiteral("Tamsel Quorvane");
    const QString program = QStringLiteral("/opt/Tamsel Quorvane/bin/tamsel-quorvane");

    // The key exists, but without an entry file its autostart value counts as missing, for reading
    // and for deleting.
    EXPECT_EQ(query(registry, run, name).first.status, Status::NotFound);
    EXPECT_EQ(registry.deleteValue(run, name), Status::NotFound);

    ASSERT_EQ(
        registry.setValue(run, name, Registry::ValueType::String, Registry::stringData(program)),
        Status::Success);
    EXPECT_TRUE(QFileInfo::exists(autostartFile()));
    const auto [result, data] = query(registry, run, name);
    EXPECT_EQ(result.status, Status::Success);
    // The program path comes back without the quotes it has in the entry file, although it
    // contains a blank.
    EXPECT_EQ(Registry::stringFromData(data), program);
    // The value lives in the autostart entry only, not in the machine hive.
    EXPECT_FALSE(TempFolders::readFile(hiveFile(Hive::LocalMachine)).contains("value"));

    // Any other value of the Run key is an ordinary hive value.
    registry.setValue(run, QStringLiteral("Other"), Registry::ValueType::String, "x");
    EXPECT_TRUE(TempFolders::readFile(hiveFile(Hive::LocalMachine)).contains("value \"Other\""));

    // Deleting the value removes the entry file with it.
    EXPECT_EQ(registry.deleteValue(run, name), Status::Success);
    EXPECT_FALSE(QFileInfo::exists(autostartFile()));
    EXPECT_EQ(query(registry, run, name).first.status, Status::NotFound);

    // An entry put there by other means counts too, whatever it runs.
    TempFolders::writeFile(autostartFile(), "[Desktop Entry]\nType=Application\nExec=other --x\n");
    const auto foreign = query(registry, run, name);
    EXPECT_EQ(foreign.first.status, Status::Success);
    // This command has an argument, so the value is the whole command line and not just the
    // program.
    EXPECT_EQ(Registry::stringFromData(foreign.second), QStringLiteral("other --x"));

    // Under another hive or key the same name is an ordinary value.
    const Key user = open(registry, Hive::CurrentUser, kRunKey);
    registry.setValue(user, name, Registry::ValueType::String, "y");
    registry.deleteValue(user, name);
    // The entry written above is still there: had the name alone decided, deleting the user hive's
    // value would have removed it.
    EXPECT_TRUE(QFileInfo::exists(autostartFile()));
}

} // namespace
