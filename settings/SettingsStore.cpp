/*
 * Moves the program's settings between the shared state and their two homes: values in the
 * registry and key map rows in KeyMap.dat. Loading fills the state value by value, with a default
 * for what is absent or unusable, and reads the key map last. Saving updates the state, writes the
 * registry values, sets the autostart and then writes a new key map file. Key map failures do not
 * reach the caller as a result; they go to a message box, if the user has boxes switched on.
 */
#include "settings/SettingsStore.h"

#include "ProgramIdentity.h"
#include "platform/MessageBoxes.h"
#include "platform/registry/Registry.h"
#include "schedule/RecordFormat.h"
#include "schedule/RecordReader.h"
#include "settings/DeliveryStore.h"
#include "settings/SettingStorage.h"
#include "settings/StoredValueNames.h"

#include <QFileInfo>
#include <QSaveFile>
#include <optional>

namespace {

const QString& kTitle = ProgramIdentity::Title;

// The failures the key map steps report, numbered and worded the way the
// desktop's file routines number theirs.
struct Failure {
    // Number and description are joined for the user, as in "53: File not found".
    int number;
    const char* description;
};
constexpr Failure kRowOutOfRange{9, "Subscript out of range"};
constexpr Failure kFileNotFound{53, "File not found"};
constexpr Failure kDeviceError{57, "Device I/O error"};
constexpr Failure kDiskFull{61, "Disk full"};
constexpr Failure kRecordUnreadable{62, "Input past end of file"};
constexpr Failure kPermissionDenied{70, "Permission denied"};
constexpr Failure kAccessError{75, "Path/File access error"};

// What failed while opening or putting the file in place, or while writing it.
Failure openFailureOf(const QFileDevice& file) {
    // Used after a failed open and after a failed commit. Errors without a number of their own
    // fall back to the general access error.
    switch (file.error()) {
    case QFileDevice::PermissionsError:
        return kPermissionDenied;
    case QFileDevice::ResourceError:
        return kDiskFull;
    default:
        return kAccessError;
    }
}

Failure writeFailureOf(const QFileDevice& file) {
    // Unlike the opening case, a write that fails for another reason than space is reported as a
    // device error.
    return file.error() == QFileDevice::ResourceError ? kDiskFull : kDeviceError;
}

// A count kept as text; absent, or not a whole number from `least` up: `otherwise`.
int readCount(const SettingStorage& storage, const QString& name, int least, int otherwise) {
    const SettingStorage::Read read = storage.readUserValue(name);
    bool isNumber = false;
    const int value = read.text.trimmed().toInt(&isNumber);
    // The flag is needed because a failed conversion also gives 0, which would pass wherever
    // `least` is 0. For the retry minutes, with `least` 1 and a default of 5, a stored "0" gives 5
    // and " 10 " gives 10.
    return read.status == Registry::Status::Success && isNumber && value >= least ? value
                                                                                  : otherwise;
}

} // namespace

SettingsStore::SettingsStore(SettingsState& state, Registry& registry, const QString& programFolder,
                             MessageBoxes& messageBoxes)
    : m_state(state), m_storage(registry, state), m_keyMapFolder(programFolder),
      m_messageBoxes(messageBoxes) {}

QString SettingsStore::keyMapPath() const {
    return m_keyMapFolder + QStringLiteral("/KeyMap.dat");
}

void SettingsStore::reportFailure(int number, const QString& description, const QString& after) {
    // Whether boxes are shown is asked of the state at this moment, so both LoadSettings and
    // SaveSettings set NoMessages before they touch the key map.
    if (!m_state.messagesShown())
        return;
    m_messageBoxes.show(QString::number(number) + QStringLiteral(": ") + description + after,
                        MessageBoxes::Icon::Stop, MessageBoxes::Buttons::Ok, kTitle);
}

void SettingsStore::LoadSettings() {
    namespace Names = StoredValueNames;
    const SettingStorage::Read sequence = m_storage.readUserValue(Names::PageSequence);
    // The status is looked at, not just the text, because an empty sequence that was stored and
    // one that could not be read need different treatment.
    if (sequence.status == Registry::Status::Success) {
        m_state.PagingSequence = sequence.text;
    } else {
        m_state.PagingSequence.clear();
        // Only a missing value is created; one too long to read stays as it is.
        if (sequence.status == Registry::Status::NotFound)
            m_storage.setUserValue(Names::PageSequence, QString());
    }

    m_state.ComPort = m_storage.userValue(Names::ComPort);
    const SettingStorage::Read noMessages = m_storage.readUserValue(Names::NoMessages);
    // Without a readable value the boxes stay on, so a first run still reports its failures.
    m_state.NoMessages =
        noMessages.status == Registry::Status::Success ? noMessages.text : QStringLiteral("0");
    m_state.LateLimitMinutes =
        readCount(m_storage, Names::LateLimit, 0, SettingsState::DefaultLateLimitMinutes);
    m_state.Retries = readCount(m_storage, Names::Retries, 0, SettingsState::DefaultRetries);
    m_state.RetryMinutes =
        readCount(m_storage, Names::RetryMinutes, 1, SettingsState::DefaultRetryMinutes);
    // Only a stored 1 switches this on; 0, any other number and text that is no number all leave
    // it off.
    m_state.WakeForNextPage = readCount(m_storage, Names::WakeForNextPage, 0, 0) == 1;

    // The channel pages go through and its settings, kept beside these
    // (secrets in their private file); only read here, never created.
    m_state.Delivery = DeliveryStore::load(m_storage);
    m_state.AutoLaunchOn = m_storage.autoLaunch() ? 1 : 0;

    const QString after = QStringLiteral("\r\nUnable to access KeyMap.dat");
    const QString path = keyMapPath();
    RecordReader reader(path);
    if (!reader.isOpen()) {
        const QFileInfo info(path);
        // Existence is tested first, because a missing file is not readable either and would be
        // reported as a permission problem.
        const Failure failure = !info.exists()       ? kFileNotFound
                                : !info.isReadable() ? kPermissionDenied
                                                     : kAccessError;
        reportFailure(failure.number, QString::fromLatin1(failure.description), after);
        return;
    }
    // Rows past the last record keep what they held.
    int row = SettingsState::LetterModeRow;
    // Records are numbered by their position alone: the first is row 1, the letter mode, the
    // second row 2, the digit mode, and characters follow from row 3. A record that cannot be read
    // ends the load, and the rows before it stay replaced.
    while (!reader.atEnd()) {
        const auto record = reader.read();
        if (!record) {
            reportFailure(kRecordUnreadable.number,
                          QString::fromLatin1(kRecordUnreadable.description), after);
            return;
        }
        // This must come before the row is used, because keyMapRow() goes through std::array::at,
        // which throws for an index outside the array. A 46th record is reported and not stored,
        // while rows 1 to 45 keep what was just read.
        if (row > SettingsState::KeyMapRows) {
            reportFailure(kRowOutOfRange.number, QString::fromLatin1(kRowOutOfRange.description),
                          after);
            return;
        }
        m_state.keyMapRow(row) = KeyMapEntry{record->first, record->second};
        ++row;
    }
}

void SettingsStore::SaveSettings(const QString& pageSequence, const QString& comPort,
                                 bool noMessagesChecked, bool autoLaunchChecked,
                                 const QList<KeyMapEntry>& keyMapRows) {
    // The state is changed first and the registry is then written from it, so both get the same
    // text. The values are taken as given, with no check here.
    m_state.PagingSequence = pageSequence;
    m_state.ComPort = comPort;
    m_state.NoMessages = noMessagesChecked ? QStringLiteral("1") : QStringLiteral("0");

    m_storage.setUserValue(StoredValueNames::PageSequence, m_state.PagingSequence);
    m_storage.setUserValue(StoredValueNames::ComPort, m_state.ComPort);
    m_storage.setUserValue(StoredValueNames::NoMessages, m_state.NoMessages);

    // The flag in the state and the stored autostart are set together, so they agree after a save.
    if (autoLaunchChecked) {
        m_state.AutoLaunchOn = 1;
        EnableAutoLaunch();
    } else {
        m_state.AutoLaunchOn = 0;
        DisableAutoLaunch();
    }

    // The new key map replaces the old file only once it is complete, so a
    // failure leaves the previous KeyMap.dat whole.
    // A new KeyMap.dat is open to the user alone; an existing one keeps its mode.
    const bool existed = QFileInfo::exists(keyMapPath());
    // `existed` has to be known before this file is put in place, since afterwards the path exists
    // in either case.
    QSaveFile file(keyMapPath());
    if (file.open(QIODevice::WriteOnly) && !existed)
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (!file.isOpen()) {
        const Failure failure = openFailureOf(file);
        reportFailure(failure.number, QString::fromLatin1(failure.description), QString());
        return;
    }
    int row = SettingsState::LetterModeRow;
    for (const KeyMapEntry& entry : keyMapRows) {
        const QByteArray record = RecordFormat::encode(entry.Character, entry.Code);
        // A short write counts as a failure just as an error does, which is reported as -1.
        if (file.write(record) != record.size()) {
            // The cause is taken before cancelWriting(), which puts an error of its own in place
            // of the one that stopped the write.
            const Failure failure = writeFailureOf(file);
            file.cancelWriting();
            reportFailure(failure.number, QString::fromLatin1(failure.description), QString());
            return;
        }
        // More than 45 entries abandon the whole file rather than cut it short; cancelling leaves
        // the previous one on disk.
        if (row > SettingsState::KeyMapRows) {
            file.cancelWriting();
            reportFailure(kRowOutOfRange.number, QString::fromLatin1(kRowOutOfRange.description),
                          QString());
            return;
        }
        m_state.keyMapRow(row) = entry;
        ++row;
    }
    // Until this succeeds the records are only in a temporary file. Buffered data may reach the
    // disk only now, so a full disk can show here even though each write succeeded.
    if (!file.commit()) {
        const Failure failure = openFailureOf(file);
        reportFailure(failure.number, QString::fromLatin1(failure.description), QString());
    }
}

void SettingsStore::EnableAutoLaunch() {
    // This changes the stored autostart; SaveSettings sets the matching flag in the state before
    // it calls here.
    m_storage.setAutoLaunch(true);
}

void SettingsStore::DisableAutoLaunch() {
    m_storage.setAutoLaunch(false);
}
