#pragma once

#include <QString>

// One row of the key map: the character it translates and the pager key
// code sent for it. Rows 1 and 2 carry the letter-mode and digit-mode codes.
struct KeyMapEntry {
    QString Character;
    QString Code;

    bool operator==(const KeyMapEntry&) const = default;
};
