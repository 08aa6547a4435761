/*
 * Looks up message texts by number and throws them as ControlError. RaiseUserError gets its text
 * through LoadResString, so a number without a text ends in that method's error instead of the
 * requested one.
 */
#include "calendar/ResLoader.h"

#include "calendar/ControlError.h"

const ResLoader::StringTable& ResLoader::calendarStrings() {
    static const StringTable table = {
        {2, QStringLiteral("Invalid property value: %1 must be between %2 and %3.")},
        {3, QStringLiteral("The container refused a change of the property %1.")},
    };
    return table;
}

QString ResLoader::errorSource() {
    return QStringLiteral("TamselQuorvane.Calendar");
}

// Keeps a reference, not a copy: a table passed in must outlive the loader. The default table is
// static and does.
ResLoader::ResLoader(const StringTable& table) : m_table(table) {}

QString ResLoader::LoadResString(qint64 StringID) const {
    if (StringID < -32768 || StringID > 32767)
        throw ControlError(ControlError::Overflow, QStringLiteral("Overflow"), errorSource());
    const auto entry = m_table.find(static_cast<int>(StringID));
    if (entry == m_table.end())
        throw ControlError(ControlError::ResourceNotFound,
                           QStringLiteral("Resource with identifier '%1' not found").arg(StringID),
                           errorSource());
    return entry->second;
}

void ResLoader::RaiseUserError(quint32 ErrorID, const QVariantList& Params) const {
    // 0x80040002 gives entry 2. The signed 64-bit subtraction makes a small number such as 6
    // negative instead of wrapping, so LoadResString reports Overflow.
    const qint64 id = static_cast<qint64>(ErrorID) - 0x80040000LL;
    QString text = LoadResString(id);
    for (int i = 0; i < Params.size(); ++i) {
        const QString placeholder = QLatin1Char('%') + QString::number(i + 1);
        const qsizetype at = text.indexOf(placeholder);
        if (at >= 0)
            text.replace(at, placeholder.size(), Params.at(i).toString());
    }
    throw ControlError(ErrorID, text, errorSource());
}
