#pragma once

#include <QString>

// The settings nobody but the user may read (the paging terminal's password,
// the SIM's PIN, the WCTP security code): one file beside the settings
// hives, mode 0600, a line "name=value" each (LF or CR LF). It is read
// afresh on every look and rewritten whole, in one step, on every change.
// The values are never shown, logged or written anywhere else. A file other
// users may read, or a damaged one, is not used to page (problem()).
class SecretFile {
public:
    explicit SecretFile(QString path) : m_path(std::move(path)) {}

    static const QString FileName; // "secrets"

    QString path() const { return m_path; }
    // The value, empty when none is kept.
    QString value(const QString& name) const;
    // Why the file must not be used to page: others may read it, or lines of
    // it are no "name=value" (or longer than any secret); empty when sound
    // or missing.
    QString problem() const;
    // Keeps the value (an empty one removes it); the failure, naming the file,
    // or empty. A damaged file is first moved aside to "<file>.damaged".
    QString setValue(const QString& name, const QString& value);

private:
    QString m_path;
};
