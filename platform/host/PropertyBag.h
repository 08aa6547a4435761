#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The store in which a host form keeps the settings of one control. Names are
// matched without regard to case; a value equal to the default its writer
// gives is left out, so reading it back yields that default again. Values
// keep the order in which they were first written.
class PropertyBag {
public:
    PropertyBag() = default;

    // The value stored under name, or defaultValue when the store has none.
    QVariant readProperty(const QString& name, const QVariant& defaultValue = {}) const;
    // Stores value under name; a value equal to defaultValue removes the name
    // instead. A null defaultValue means "no default": the value is always stored.
    void writeProperty(const QString& name, const QVariant& value,
                       const QVariant& defaultValue = {});

    bool contains(const QString& name) const;
    void remove(const QString& name);
    void clear() { m_entries.clear(); }
    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    // Stored names, in the spelling and order in which they were first written.
    QStringList names() const;

    // Whether two values count as equal for leaving a value out: numbers of
    // different integer types with the same value are equal, as are equal texts.
    static bool sameValue(const QVariant& a, const QVariant& b);

private:
    struct Entry {
        QString name;
        QVariant value;
    };
    qsizetype indexOf(const QString& name) const;

    QList<Entry> m_entries;
};
