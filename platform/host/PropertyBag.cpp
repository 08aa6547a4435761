/*
 * Keeps named values in a list and finds them by a linear scan that ignores case. Reading,
 * writing, testing and removing share that one lookup, so they agree on which entry a name means.
 * Writing also compares the value with the caller's default and drops the entry when the two
 * match.
 */
#include "platform/host/PropertyBag.h"

namespace {

bool isIntegral(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

} // namespace

QVariant PropertyBag::readProperty(const QString& name, const QVariant& defaultValue) const {
    const qsizetype i = indexOf(name);
    return i < 0 ? defaultValue : m_entries.at(i).value;
}

void PropertyBag::writeProperty(const QString& name, const QVariant& value,
                                const QVariant& defaultValue) {
    // With 5 as an int and a default of 5 as a long long, the entry goes. The removal matters when
    // a different value was stored earlier, as reading would otherwise return that old one.
    if (!defaultValue.isNull() && sameValue(value, defaultValue)) {
        remove(name);
        return;
    }
    const qsizetype i = indexOf(name);
    // Appending only after a failed lookup keeps names unique; an overwrite leaves the entry's
    // first spelling and its place.
    if (i < 0)
        m_entries.append({name, value});
    else
        m_entries[i].value = value;
}

bool PropertyBag::contains(const QString& name) const {
    return indexOf(name) >= 0;
}

void PropertyBag::remove(const QString& name) {
    const qsizetype i = indexOf(name);
    if (i >= 0)
        m_entries.removeAt(i);
}

QStringList PropertyBag::names() const {
    QStringList result;
    result.reserve(m_entries.size());
    for (const Entry& e : m_entries)
        result.append(e.name);
    return result;
}

bool PropertyBag::sameValue(const QVariant& a, const QVariant& b) {
    if (isIntegral(a) && isIntegral(b)) {
        // Booleans are stored as 0 and -1 by some writers and true/false by
        // others; compare booleans by truth, other integers by value.
        if (a.metaType().id() == QMetaType::Bool || b.metaType().id() == QMetaType::Bool)
            return (a.toLongLong() != 0) == (b.toLongLong() != 0);
        return a.toLongLong() == b.toLongLong();
    }
    // The text "5" and the number 5 differ here, so such a value is stored.
    if (a.metaType() != b.metaType())
        return false;
    return a == b;
}

qsizetype PropertyBag::indexOf(const QString& name) const {
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
