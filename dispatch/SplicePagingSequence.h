#pragma once

#include <QString>

// A paging sequence cut for dialling: DialPrefix starts every dial command,
// DialText is what is dialled after it, the encoded message in the place of "<M>".
struct PagingSplice {
    enum class Problem {
        None,
        NoMessagePlace,         // no "<M>" in the sequence
        MessagePlaceBeforeDial, // "<M>" begins before the end of the first "DT"
    };

    QString DialPrefix;
    QString DialText;
    Problem problem = Problem::None; // when not None, DialPrefix and DialText are empty

    bool ok() const { return problem == Problem::None; }
};

// Cuts the sequence at its first "DT" and its first "<M>" (both found without
// regard to case) and puts the encoded message in the place of "<M>". Without
// "DT" the prefix is the sequence's first character alone.
PagingSplice SplicePagingSequence(const QString& sequence, const QString& encoded);
