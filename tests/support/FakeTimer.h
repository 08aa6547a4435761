#pragma once

#include "platform/Timer.h"

// A timer that ticks only when a test says so.
class FakeTimer final : public Timer {
public:
    int Interval() const override { return m_interval; }
    void setInterval(int milliseconds) override { m_interval = milliseconds; }
    bool Enabled() const override { return m_enabled; }
    void setEnabled(bool on) override { m_enabled = on; }
    void setTimerHandler(std::function<void()> handler) override { m_handler = std::move(handler); }

    // One interval passed: the handler runs if the timer is on.
    void tick() {
        if (m_enabled && m_handler)
            m_handler();
    }

private:
    int m_interval = 0;
    bool m_enabled = false;
    std::function<void()> m_handler;
};
