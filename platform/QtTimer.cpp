#include "platform/QtTimer.h"

QtTimer::QtTimer(int milliseconds) {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(false);
    m_timer.setInterval(milliseconds);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (m_handler)
            m_handler();
    });
}

int QtTimer::Interval() const {
    return m_timer.interval();
}

void QtTimer::setInterval(int milliseconds) {
    // QTimer restarts a running timer when its interval changes.
    m_timer.setInterval(milliseconds);
}

bool QtTimer::Enabled() const {
    return m_timer.isActive();
}

void QtTimer::setEnabled(bool on) {
    if (on == m_timer.isActive())
        return;
    if (on)
        m_timer.start();
    else
        m_timer.stop();
}

void QtTimer::setTimerHandler(std::function<void()> handler) {
    m_handler = std::move(handler);
}
