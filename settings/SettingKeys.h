#pragma once

#include <QList>
#include <QString>
#include <functional>

class SettingStorage;

// Every setting the command line reads and writes (--get, --set,
// --list-settings), one row each: its name, what it means, the check of a new
// value (the same the dialogs make), how it is read and written, and whether
// it is a secret (shown as "***", kept in the private file). The channels'
// settings come from the channel table (DeliveryChannels); adding another
// setting is adding a row to the table in SettingKeys.cpp.
struct SettingKey {
    enum class Secret { No, Yes };

    QString name;    // "tap.number"
    QString meaning; // one sentence for --list-settings and --help
    // What keeps the value from being stored, or empty. It may look at the
    // other settings as stored (a channel needs its own settings filled in).
    std::function<QString(const QString& value, const SettingStorage& storage)> check;
    // The value as stored, in the form --set takes (defaults filled in).
    std::function<QString(const SettingStorage& storage)> read;
    // Stores a value that passed the check; the failure, or empty.
    std::function<QString(SettingStorage& storage, const QString& value)> write;
    Secret secret = Secret::No;

    bool isSecret() const { return secret == Secret::Yes; }
    // What may be shown of a value: a secret's as "***" (empty when none is kept).
    QString shown(const QString& value) const;
};

namespace SettingKeys {

// In the order --list-settings shows them.
const QList<SettingKey>& all();
// The key of that name, or nullptr.
const SettingKey* find(const QString& name);

// Reading and writing a text value of the user's settings key by its stored
// name, and a value of the secrets file: the usual `read` and `write` of a row.
std::function<QString(const SettingStorage&)> userValue(const QString& valueName,
                                                        const QString& fallback = {});
std::function<QString(SettingStorage&, const QString&)> setUserValue(const QString& valueName);
std::function<QString(const SettingStorage&)> secretValue(const QString& name);
std::function<QString(SettingStorage&, const QString&)> setSecretValue(const QString& name);

} // namespace SettingKeys
