#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtGlobal>
#include <map>

// Loads texts of the calendar's string table and raises the control's
// numbered errors with descriptions built from those texts.
class ResLoader {
public:
    using StringTable = std::map<int, QString>;

    // The control's own string table.
    static const StringTable& calendarStrings();
    // The fixed source text of the control's errors.
    static QString errorSource();

    explicit ResLoader(const StringTable& table = calendarStrings());

    // The text of entry `StringID` (taken as a 16-bit number); throws
    // ControlError ResourceNotFound when the table has no such entry.
    QString LoadResString(qint64 StringID) const;

    // Throws ControlError `ErrorID` whose description is string-table entry
    // ErrorID - 0x80040000 with "%1", "%2" ... replaced by the parameters in
    // order (the first occurrence of each). Throws Overflow when the id is
    // out of reach of the table.
    [[noreturn]] void RaiseUserError(quint32 ErrorID, const QVariantList& Params) const;

private:
    const StringTable& m_table; // entries by id
};
