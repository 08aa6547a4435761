#pragma once

#include <functional>

class Clock;
class SerialControl;

// How long a scheduled page waits for a port another program holds, and how
// often it looks again, in seconds: the same for every channel through the modem.
namespace HeldPort {
constexpr double Wait = 60;
constexpr double LookEvery = 1;

// Opens the control's port, as set up before. A port another program holds
// is tried again every LookEvery seconds, for up to Wait, when `waitForIt`
// and the page has not been `givenUp`; `pause` lets the time between the
// tries pass (and may throw to end the page). Any other refusal, and the
// last, throws SerialError.
void open(SerialControl& control, const Clock& clock, bool waitForIt,
          const std::function<bool()>& givenUp, const std::function<void()>& pause);
} // namespace HeldPort
