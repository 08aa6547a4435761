#pragma once

#include "dispatch/PageRecordJson.h"

#include <ostream>

// Test output shows a page record as its line in the log.
inline void PrintTo(const PageAttempt& attempt, std::ostream* os) {
    *os << PageRecordJson::toLine(attempt).trimmed().toStdString();
}
