#pragma once

#include <QString>
#include <functional>

class MessageBoxes;
class Notifications;
class QObject;
struct PageAttempt;
struct SettingsState;

// What the desktop tells that nobody asked for: a page that failed while the
// window was hidden, the items whose time passed with no page, and a record
// of what was paged that cannot be kept. Each goes where someone can see it
// without holding up the schedule: the tray icon's balloon, a line on
// standard error, or a box shown once the page's tick has gone on.
class DesktopNotices {
public:
    // What the notices ask of the main window.
    struct Window {
        QObject* context;                    // a box waits for its event loop
        std::function<bool()> trayAvailable; // the desktop has a system tray
        std::function<bool()> hiddenToTray;  // nobody sees the window
    };

    // balloons: where a balloon message goes (the tray icon's, or a test's).
    DesktopNotices(Notifications& balloons, MessageBoxes& boxes, const SettingsState& settings,
                   Window window);

    // A page was recorded: a failure while the window is hidden is announced.
    void pageRecorded(const PageAttempt& attempt);
    // Items whose time passed with no page: one notice for all of them.
    void announceMissed(const QString& notice);
    // The record of what was paged cannot be kept: said once, as the page log says it.
    void recordNotKept(const QString& text);

private:
    Notifications& m_balloons;
    MessageBoxes& m_boxes;
    const SettingsState& m_settings;
    Window m_window;
};
