#pragma once

#include "dispatch/PageLog.h"

#include <ostream>

// Test output shows a page record as its line in the log.
inline void PrintTo(const PageAttempt& attempt, std::ostream* os) {
    *os << PageLog::toLine(attempt).trimmed().toStdString();
}
