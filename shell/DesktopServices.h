#pragma once

#include <QString>
#include <functional>

class Clock;
class DesktopDialogs;
class Help;
class MessageBoxes;
class PageSender;
class MousePointer;
class Notifications;
class PageLog;
class SettingStorage;
class SettingsStore;
class SleepGuard;
class WakeAlarm;
class SystemTray;
class Timer;

// What the main window works with besides the shared state: the start
// routine passes the real services, tests pass fakes on temporary folders.
struct DesktopServices {
    const Clock& clock;
    MessageBoxes& boxes;
    MousePointer& pointer;
    Help& help;                   // the help document every help call opens
    SettingsStore& settingsStore; // LoadSettings at load; the Setting dialog's store
    PageSender& modem;            // pages through the channel the settings choose
    Timer& Timer1;                // the schedule timer, 1000 ms
    SystemTray& tray;             // the desktop's system tray
    DesktopDialogs& dialogs;      // the modal dialogs over the main window
    QString programFolder;        // day files and KeyMap.dat
    QString exePath;              // the running program file
    QString helpFile;             // the help document's path
    // Whether the desktop has a system tray now (SystemTray::available in the program).
    std::function<bool()> trayAvailable;
    // Deletes a file (Purge); QFile::remove when empty.
    std::function<bool(const QString& path)> removeFile = {};
    // The page log every page is recorded in ("Page Log..."); none when null.
    PageLog* pageLog = nullptr;
    // Where a failed page is announced while the window is hidden; the tray
    // icon's balloon message when null.
    Notifications* notifications = nullptr;
    // The settling timer of the watch on today's day files; a precise
    // QTimer of the watcher's own when null.
    Timer* settleTimer = nullptr;
    // Whether a page is being sent, for the tray's busy refusal and the
    // watch on today's day files; the modem dialogue's isSending when empty.
    std::function<bool()> sending = {};
    // Where the schedule keeps the record of what it paged by date; in
    // memory only when empty.
    QString stateFolder = {};
    // Where the Delivery dialog stores the channel's settings; the dialog is
    // not offered when null.
    SettingStorage* settingStorage = nullptr;
    // Holds off sleep while a scheduled page is sent and tells of a wake;
    // none when null.
    SleepGuard* sleep = nullptr;
    // Wakes the computer for the next page when the settings ask; none when null.
    WakeAlarm* wakeAlarm = nullptr;
};
