#pragma once

#include "settings/SecretFile.h"

#include "platform/registry/Registry.h"

#include <QString>

struct SettingsState;

// Where every setting is kept: the text values under the user's key
// "Software\Tamsel Quorvane", the Run value of "Launch with Window" (the
// autostart entry), the machine's port map and the private file of secrets
// beside the hives. The settings store and the table of setting keys both
// read and write through it. Every read looks at the storage afresh; every
// write is stored at once and tells its failure.
class SettingStorage {
public:
    // `settings` gives the program file the autostart entry starts.
    SettingStorage(Registry& registry, const SettingsState& settings);

    // A text value of the user's key as at most 255 characters are read:
    // Success with the text, NotFound when it is missing, another status
    // when it is there but cannot be read (longer, or no text).
    struct Read {
        Registry::Status status = Registry::Status::NotFound;
        QString text;
    };
    Read readUserValue(const QString& valueName) const;

    // A text value of the user's key; empty when it is missing or cannot be read.
    QString userValue(const QString& valueName) const;
    bool hasUserValue(const QString& valueName) const;
    // The failure, or empty.
    QString setUserValue(const QString& valueName, const QString& text);

    // Whether the program starts with the desktop session, and the switch of
    // it (the Setting dialog's "Launch with Window"): on writes the program
    // file as the autostart command, off removes it.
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
    const SettingsState& m_settings;
    SecretFile m_secrets;
};
