#pragma once

#include "calendar/Calendar.h"
#include "calendar/ControlError.h"
#include "platform/gdi/GdiColor.h"

#include <QDate>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// A calendar in its own window, with every event it raises recorded in order.
class CalendarFixture : public ::testing::Test {
protected:
    struct Event {
        QString name;
        QDate first;  // WillChangeDate: NewDate; DateChange: OldDate
        QDate second; // DateChange: NewDate
    };

    void SetUp() override {
        m_window = std::make_unique<QWidget>();
        m_window->resize(400, 400);
        // Created first, so it takes the focus when the window is activated.
        other = new QLineEdit(m_window.get());
        other->setGeometry(250, 10, 100, 20);
        cal = new Calendar(m_window.get());
        cal->setGeometry(10, 10, 210, 180);
        QObject::connect(cal, &Calendar::WillChangeDate, [this](const QDate& d, bool& cancel) {
            events.push_back({QStringLiteral("WillChangeDate"), d, {}});
            if (cancelNext)
                cancel = true;
        });
        QObject::connect(cal, &Calendar::DateChange, [this](const QDate& o, const QDate& n) {
            events.push_back({QStringLiteral("DateChange"), o, n});
        });
        QObject::connect(cal, &Calendar::Click, [this] {
            events.push_back({QStringLiteral("Click"), {}, {}});
        });
        QObject::connect(cal, &Calendar::DblClick, [this] {
            events.push_back({QStringLiteral("DblClick"), {}, {}});
        });
    }

    // Shows the window, makes it active and lets the first paint happen.
    void showAndActivate() {
        m_window->show();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        QCoreApplication::processEvents();
    }

    void select(const QDate& date) {
        cal->setValue(date);
        events.clear();
    }

    std::vector<QString> eventNames() const {
        std::vector<QString> names;
        for (const auto& e : events)
            names.push_back(e.name);
        return names;
    }

    // Runs `action`, expecting a ControlError; returns it.
    static ControlError expectError(const std::function<void()>& action) {
        try {
            action();
        } catch (const ControlError& error) {
            return error;
        }
        ADD_FAILURE() << "no ControlError thrown";
        return ControlError(0, {}, {});
    }

    ColorRef pixel(int x, int y) const { return GdiColor::fromQRgb(cal->screen().pixel(x, y)); }

    QRect cellOf(int day) const {
        return QRect(cal->DayCellLeft(day), cal->DayCellTop(day), cal->CellWidth(),
                     cal->CellHeight());
    }

    std::unique_ptr<QWidget> m_window;
    QLineEdit* other = nullptr; // a box beside the calendar, owned by m_window
    Calendar* cal = nullptr;    // owned by m_window
    std::vector<Event> events;
    bool cancelNext = false;
};
