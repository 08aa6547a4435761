#include "dispatch/SplicePagingSequence.h"

PagingSplice SplicePagingSequence(const QString& sequence, const QString& encoded) {
    // Positions are 0-based here: dial is where "DT" begins (-1 when absent),
    // place where "<M>" begins. The prefix ends one character past dial + 1,
    // which without "DT" leaves the first character as the prefix.
    const qsizetype dial = sequence.indexOf(QStringLiteral("DT"), 0, Qt::CaseInsensitive);
    const qsizetype place = sequence.indexOf(QStringLiteral("<M>"), 0, Qt::CaseInsensitive);
    const qsizetype prefixLength = dial + 2;

    PagingSplice splice;
    if (place < 0) {
        splice.problem = PagingSplice::Problem::NoMessagePlace;
        return splice;
    }
    if (place < prefixLength) {
        splice.problem = PagingSplice::Problem::MessagePlaceBeforeDial;
        return splice;
    }
    splice.DialPrefix = sequence.left(prefixLength);
    splice.DialText =
        sequence.mid(prefixLength, place - prefixLength) + encoded + sequence.mid(place + 3);
    return splice;
}
