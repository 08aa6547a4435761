#pragma once

#include "SecretFile.h"

#include <QString>

class Registry;
class SettingsStore;

// Where each setting is kept, for the table of setting keys: the text values
// under the user's key "Software\Tamsel Quorvane" (beside those the Setting
// dialog writes), the autostart entry of "Launch with Window", and the
// private file of secrets beside the hives. Every read looks at the storage
// afresh; every write is stored at once and tells its failure.
class SettingStorage {
public:
    SettingStorage(Registry& registry, SettingsStore& store);

    // A text value of the user's key; empty when it is missing or cannot be read.
    QString userValue(const QString& valueName) const;
    bool hasUserValue(const QString& valueName) const;
    // The failure, or empty.
    QString setUserValue(const QString& valueName, const QString& text);

    // Whether the program starts with the desktop session, and the switch of
    // it (the Setting dialog's "Launch with Window").
    bool autoLaunch() const;
    void setAutoLaunch(bool on);

    // The device the machine's port map puts behind COM port n, or empty
    // when it names none; and the change of it (empty: the usual device).
    QString portDevice(int port) const;
    QString setPortDevice(int port, const QString& device);

    QString secret(const QString& name) const { return m_secrets.value(name); }
    QString setSecret(const QString& name, const QString& value) {
        return m_secrets.setValue(name, value);
    }
    QString secretsPath() const { return m_secrets.path(); }
    // Why the secrets must not be used to page (others may read the file,
    // or it is damaged); empty when they may.
    QString secretsProblem() const { return m_secrets.problem(); }

private:
    Registry& m_registry;
    SettingsStore& m_store;
    SecretFile m_secrets;
};
