#pragma once

#include "platform/Timer.h"

#include <QTimer>

// The real timer: a repeating QTimer of the precise kind, so its ticks keep
// their phase and do not drift late (a coarse timer may fire up to 5 % late).
class QtTimer final : public Timer {
public:
    explicit QtTimer(int milliseconds = 1000);

    int Interval() const override;
    void setInterval(int milliseconds) override;
    bool Enabled() const override;
    void setEnabled(bool on) override;
    void setTimerHandler(std::function<void()> handler) override;

    // The timer underneath, e.g. to give it the control's object name.
    QTimer& qTimer() { return m_timer; }

private:
    QTimer m_timer;
    std::function<void()> m_handler;
};
