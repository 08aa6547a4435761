#pragma once

#include <QString>

#include <cstring>

// The system's words for an errno value, as the reasons of failures show them.
inline QString systemErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}
