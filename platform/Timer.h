#pragma once

#include <functional>

// A repeating timer as the windows use it: an interval in milliseconds, an
// on/off switch and a handler run once per interval while it is on. Switching
// it on starts a fresh interval, so the first tick comes one interval later;
// switching it on while it is on changes nothing.
// The schedule logic takes it as a parameter so tests can tick it by hand.
class Timer {
public:
    virtual ~Timer() = default;

    virtual int Interval() const = 0;
    virtual void setInterval(int milliseconds) = 0;

    virtual bool Enabled() const = 0;
    // Switching off inside the handler stops further ticks; switching on again
    // (also inside the handler) starts a fresh interval.
    virtual void setEnabled(bool on) = 0;

    // The tick handler; it runs on the user-interface thread.
    virtual void setTimerHandler(std::function<void()> handler) = 0;
};
