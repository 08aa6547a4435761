#pragma once

#include <QString>
#include <QtGlobal>
#include <exception>
#include <string>

// An error that the calendar control raises to the caller of a property or
// method: a number, a description and the name of the component that raised
// it. Numbers 0x80040000 and above are the control's own (see ResLoader);
// the small numbers are the general runtime errors below.
class ControlError : public std::exception {
public:
    // General runtime errors.
    static constexpr quint32 Overflow = 6;
    static constexpr quint32 SubscriptOutOfRange = 9;
    static constexpr quint32 DivisionByZero = 11;
    static constexpr quint32 ResourceNotFound = 326;
    // The control's own errors.
    static constexpr quint32 OutOfRange = 0x80040002u;
    static constexpr quint32 ChangeRefused = 0x80040003u;

    ControlError(quint32 number, QString description, QString source)
        : m_number(number), m_description(std::move(description)), m_source(std::move(source)),
          m_what(m_description.toStdString()) {}

    quint32 number() const { return m_number; }
    const QString& description() const { return m_description; }
    const QString& source() const { return m_source; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    quint32 m_number;
    QString m_description;
    QString m_source;
    std::string m_what; // description as UTF-8 for what()
};
