#pragma once

#include "ProgramIdentity.h"
#include "platform/registry/Registry.h"
#include "schedule/RecordFormat.h"
#include "tests/support/CompleteKeyMap.h"
#include "tests/support/TempFolders.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <utility>

// The program run as a command from a terminal without a display, on the
// temporary XDG folders of the test.
struct ProgramRun {
    int exitCode = -1;
    QString out; // standard output
    QString err; // standard error
    bool finished = false;

    QStringList outLines() const { return out.split(u'\n', Qt::SkipEmptyParts); }
    QStringList errLines() const { return err.split(u'\n', Qt::SkipEmptyParts); }
};

// The test's environment without a display of any kind: the modes must not need one.
inline QProcessEnvironment environmentWithoutDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

// `input` is written to the program's standard input, which is then closed.
inline ProgramRun runProgram(const QStringList& arguments, int timeoutMs = 20000,
                             const QByteArray& input = {}, const QString& workingFolder = {}) {
    QProcess process;
    process.setProcessEnvironment(environmentWithoutDisplay());
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(QStringLiteral(TQ_CLI_PROGRAM), arguments);
    if (process.waitForStarted()) {
        process.write(input);
        process.closeWriteChannel();
    }
    ProgramRun run;
    run.finished = process.waitForStarted() && process.waitForFinished(timeoutMs) &&
                   process.exitStatus() == QProcess::NormalExit;
    if (!run.finished)
        process.kill();
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Stored settings: registry values under the user's key, values of the
// machine's port map, and KeyMap.dat in the program's folder.
inline void storeUserValues(const QList<std::pair<QString, QString>>& values) {
    Registry registry = Registry::forCurrentUser();
    Registry::Key key{};
    registry.createKey(Registry::Hive::CurrentUser, ProgramIdentity::UserKey,
                       QStringLiteral("Quorvane"), &key);
    for (const auto& [name, text] : values)
        registry.setValue(key, name, Registry::ValueType::String, Registry::stringData(text));
    registry.closeKey(key);
}

inline void mapPort(const QString& device, int port) {
    Registry registry = Registry::forCurrentUser();
    Registry::Key key{};
    registry.createKey(Registry::Hive::LocalMachine,
                       QStringLiteral("HARDWARE\\DEVICEMAP\\SERIALCOMM"), QString(), &key);
    registry.setValue(key, device, Registry::ValueType::String,
                      Registry::stringData(QStringLiteral("COM%1").arg(port)));
    registry.closeKey(key);
}

// The key map and paging sequence that page "HI 5 A" (see the dispatch
// tests), the modem on COM1.
inline void storeMixedMessageSettings(const TempFolders& folders) {
    storeUserValues(
        {{QStringLiteral("PageSequence"), QStringLiteral("ATM2X4DT12345678,,,,#<M>**,")},
         {QStringLiteral("COMPort"), QStringLiteral("1")},
         {QStringLiteral("NoMessages"), QStringLiteral("0")}});
    const char* rows[][2] = {{"Alpha", "#1"}, {"Numeric", "#2"}, {"h", "42"}, {"i", "43"},
                             {"Space", "10"}, {"5", "05"},       {"a", "21"}};
    SettingsState settings;
    int number = 0;
    for (const auto& row : rows)
        settings.KeyMap.at(number++) = {QString::fromLatin1(row[0]), QString::fromLatin1(row[1])};
    completeKeyMap(settings);
    QByteArray keyMap;
    for (const KeyMapEntry& entry : settings.KeyMap)
        keyMap += RecordFormat::encode(entry.Character, entry.Code);
    TempFolders::writeFile(folders.programFolder() + QStringLiteral("/KeyMap.dat"), keyMap);
}

// The four commands of a page of "HI 5 A" with those settings.
inline const QStringList MixedMessageCommands = {
    QStringLiteral("AT"), QStringLiteral("ATM2X4DT12345678,,,,##1424310#20510#12;"),
    QStringLiteral("ATM2X4DT1**,;"), QStringLiteral("ATH")};
