// --get, --set and --list-settings: every setting through the one table of
// setting keys (settings/SettingKeys), with the checks the dialogs make.
#include "cli/CommandFamily.h"
#include "cli/CommandRuntime.h"

#include "platform/ProgramFiles.h"
#include "platform/TerminalOutput.h"
#include "settings/SettingKeys.h"
#include "settings/SettingStorage.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <cstdio>

namespace {

// The meaning's words laid out under the setting, indented.
QString indented(const QString& text) {
    constexpr qsizetype Indent = 4;
    constexpr qsizetype Width = 79;
    QString result;
    QString line;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && Indent + line.size() + 1 + word.size() > Width) {
            result += QString(Indent, u' ') + line + u'\n';
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    return result + QString(Indent, u' ') + line;
}

// A value from standard input, kept out of the list of processes: one line,
// its line end left out, or the reason it cannot be a value. A file or a
// pipe is read to its end (at most LongestInput bytes), so a second line is
// refused rather than dropped; typed at a terminal, the first line is the value.
struct InputValue {
    QString value;
    QString problem;
};

InputValue valueFromStandardInput() {
    constexpr qsizetype LongestInput = 64 * 1024;
    const bool typed = TerminalOutput::standardInputIsTerminal();
    QByteArray bytes;
    int c = 0;
    while (bytes.size() <= LongestInput && (c = std::getchar()) != EOF) {
        bytes += static_cast<char>(c);
        if (typed && c == '\n')
            break;
    }
    if (bytes.size() > LongestInput)
        return {{},
                QStringLiteral("standard input holds more than %1 KiB; a value is one line")
                    .arg(LongestInput / 1024)};
    if (bytes.contains('\0'))
        return {{},
                QStringLiteral("standard input holds a NUL character; a value is one line "
                               "of text")};
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    if (bytes.contains('\n'))
        return {{},
                QStringLiteral("standard input holds more than one line; a value is one "
                               "line")};
    return {QString::fromLocal8Bit(bytes), {}};
}

class SettingFamily final : public CommandFamily {
public:
    using CommandFamily::CommandFamily;

    int getCommand(const Given& given);
    int setCommand(const Given& given);
    int listSettingsCommand(const Given& given);

private:
    struct SettingAccess; // the storage of the settings
};

// The settings' storage as the desktop program keeps it, through the paging
// runtime: the registry in the user's configuration folder, the autostart
// entry and the secrets file. Reading alone (--get, --list-settings)
// creates no key and writes no file.
struct SettingFamily::SettingAccess {
    using Access = CommandRuntime::Access;

    SettingAccess(const SettingFamily& family, Access access)
        : command(family.m_env, access), storage(command.runtime.settingStorage()) {
        // "Launch with Window" starts the desktop front end itself, as the
        // desktop program's own Setting dialog writes it: a start at login
        // does not load the command's libraries first.
        command.settings.ExePath = ProgramFiles::desktopPath();
    }

    CommandRuntime command;
    SettingStorage& storage;
};

int SettingFamily::getCommand(const Given& given) {
    const QString name = given.value(QStringLiteral("get"));
    const SettingKey* key = SettingKeys::find(name);
    if (!key)
        return refuse(QStringLiteral("--get"),
                      QStringLiteral("no setting \"%1\" (--list-settings names them)").arg(name));
    SettingAccess access(*this, SettingAccess::Access::ReadOnly);
    const QString value = key->read(access.storage);
    // A value stored as a number or other bytes (a hand-made change) reads
    // as raw bytes: refused rather than written to the terminal.
    const bool text = std::none_of(value.begin(), value.end(), [](QChar c) {
        return c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter;
    });
    if (!text)
        return refuse(name, QStringLiteral("the stored value is not text (store it again with "
                                           "--set %1 VALUE)")
                                .arg(name));
    m_env.out(key->shown(value));
    return Success;
}

int SettingFamily::setCommand(const Given& given) {
    const QString name = given.value(QStringLiteral("set"));
    const SettingKey* key = SettingKeys::find(name);
    if (!key)
        return refuse(QStringLiteral("--set"),
                      QStringLiteral("no setting \"%1\" (--list-settings names them)").arg(name));
    QString value = given.positional.constFirst();
    if (value == QStringLiteral("-")) {
        const InputValue input = valueFromStandardInput();
        if (!input.problem.isEmpty())
            return refuse(name, input.problem);
        value = input.value;
    }

    SettingAccess access(*this, SettingAccess::Access::ReadWrite);
    if (const QString problem = key->check(value, access.storage); !problem.isEmpty())
        return refuse(name, problem);
    if (const QString failure = key->write(access.storage, value); !failure.isEmpty())
        return refuse(name, failure);
    m_env.out(name + QStringLiteral(" = ") + key->shown(key->read(access.storage)));
    return Success;
}

int SettingFamily::listSettingsCommand(const Given&) {
    SettingAccess access(*this, SettingAccess::Access::ReadOnly);
    for (const SettingKey& key : SettingKeys::all()) {
        m_env.out(key.name + QStringLiteral(" = ") + key.shown(key.read(access.storage)));
        for (const QString& line : indented(key.meaning).split(u'\n'))
            m_env.out(line);
    }
    return Success;
}

} // namespace

// The rows of the settings commands, in the order --help describes them.
CommandRows SettingCommands::rows() {
    CommandRows family;
    family.commands = {
        {.option = {.names = {QStringLiteral("get")},
                    .valueName = QStringLiteral("KEY"),
                    .description = QStringLiteral(
                        "Print the stored value of the setting KEY (--list-settings names "
                        "them); a password or PIN as *** when one is kept."),
                    .examples = {QStringLiteral("%1 --get channel")}},
         .parse = &familyHandler<SettingFamily, &SettingFamily::getCommand>},
        {.option = {.names = {QStringLiteral("set")},
                    .valueName = QStringLiteral("KEY"),
                    .description = QStringLiteral(
                        "Store VALUE as the setting KEY, checked as the dialogs check it "
                        "(exit status 1 with the reason when it is refused); a channel is "
                        "chosen once its own settings are stored. A VALUE of - is read "
                        "from standard input, keeping a password or PIN out of the list "
                        "of processes: one line, refused when more lines or a NUL "
                        "follow. A running program reads the settings when it "
                        "starts."),
                    .examples = {QStringLiteral("%1 --set tap.number 5551234"),
                                 QStringLiteral("%1 --set port-map.COM1 /dev/ttyACM0"),
                                 QStringLiteral("%1 --set channel tap"),
                                 QStringLiteral("%1 --set sms.pin - < pin.txt")}},
         .word = QStringLiteral("VALUE"),
         .wordHint = QStringLiteral("\"\" to clear it, - to read it from standard input"),
         .parse = &familyHandler<SettingFamily, &SettingFamily::setCommand>},
        {.option = {.names = {QStringLiteral("list-settings")},
                    .description = QStringLiteral(
                        "Print every setting, its value (a password or PIN as ***) and what "
                        "it means."),
                    .examples = {QStringLiteral("%1 --list-settings")}},
         .parse = &familyHandler<SettingFamily, &SettingFamily::listSettingsCommand>},
    };
    return family;
}
