#pragma once

#include <QTimer>
#include <functional>

class Clock;

// A wait of a channel's conversation (over the serial line or the network):
// the event loop runs until what the caller looks for has happened or the
// time is up. Time is the program's clock, so a test can drive the waits,
// and a wait also ends after its length plus a second of monotonic time, so
// a clock set back holds nothing.
// Between events it sleeps (a precise timer wakes it at the deadline):
// windows repaint, the line's and the sockets' events arrive and a second
// page is refused meanwhile, without keeping a processor busy.
class ClockedWait {
public:
    explicit ClockedWait(const Clock& clock);

    // True as soon as `done` holds (looked at before the first wait and after
    // every event); false when `seconds` passed first.
    bool until(const std::function<bool()>& done, double seconds);

private:
    const Clock& m_clock;
    QTimer m_wake; // ends a wait for events at its deadline
};
