#pragma once

// How long a scheduled page waits for a port another program holds, and how
// often it looks again, in seconds: the same for every channel through the modem.
namespace HeldPort {
constexpr double Wait = 60;
constexpr double LookEvery = 1;
} // namespace HeldPort
