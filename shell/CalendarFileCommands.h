#pragma once

#include <QString>
#include <functional>

class Clock;
class DesktopDialogs;
class MessageBoxes;
class QWidget;

// File > Export... and File > Import... of the main window: the items of the
// day files out to an iCalendar file, and the events of one in. The import
// shows what it adds and skips before anything is written; a failure is a
// stop box naming the file and the reason.
class CalendarFileCommands {
public:
    struct Services {
        const Clock& clock;
        MessageBoxes& boxes;
        DesktopDialogs& dialogs;
        QString programFolder;
        std::function<void()> itemsChanged; // the day list is read again
    };

    explicit CalendarFileCommands(Services services);

    void mnuExport_Click(QWidget* owner);
    void mnuImport_Click(QWidget* owner);

private:
    void fail(const QString& text);

    Services m_services;
};
