#pragma once

#include <QString>

// One row of the key map: the character it translates and the pager key
// code sent for it. Rows 1 and 2 carry the letter-mode and digit-mode codes.
struct KeyMapEntry {
    QString Character;
    QString Code;

    bool operator==(const KeyMapEntry&) const = default;

    // The Character text of the row that translates a message character (in
    // lower case): the key map names three characters by a word rather than
    // by themselves.
    static QString characterText(QChar character) {
        if (character == u' ')
            return QStringLiteral("Space");
        if (character == u'.')
            return QStringLiteral(".(Dot)");
        if (character == u'-')
            return QStringLiteral("-(Dash)");
        return QString(character);
    }
};
