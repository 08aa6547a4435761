#pragma once

#include "schedule/DayFiles.h"
#include "schedule/RowList.h"
#include "scheduler/TodaySchedule.h"
#include "shell/CalendarFileCommands.h"
#include "shell/DesktopServices.h"
#include "shell/ImageList.h"
#include "shell/ShellTray.h"
#include "shell/Subclass.h"
#include "shell/TrayNotifications.h"

#include <QDate>
#include <QElapsedTimer>
#include <QMainWindow>

class Calendar;
class DayListView;
class PageLogWindow;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class TrayMenu;
struct Global;
struct PageAttempt;
struct ItemEditorInputs;

// The main window. Created once, hidden, by the start routine; it normally
// stays hidden while the schedule timer pages today's items, its tray icon
// the only thing the user sees. Shown, it lists the items of the date picked
// on the calendar and offers their commands.
//
// Where the desktop has no system tray, "hidden" means minimised: the
// window stays in the task bar, restoring it acts as the tray double-click,
// and the timer runs exactly while the window is not shown normally. When a
// tray appears the icon shows there and the window hides as usual.
class frmDesktop : public QMainWindow {
    Q_OBJECT

public:
    frmDesktop(Global& G, DesktopServices services, QWidget* parent = nullptr);
    ~frmDesktop() override;

    // The load steps: shared state, today's day list, tray icon, window hook,
    // pending cursor, settings; then the timer runs with the window hidden,
    // or, with incomplete settings, the warning, the window and the Setting
    // dialog. Returns when the load has ended.
    void Form_Load();

    // A second start of the program, or Open on the tray icon's menu, asks
    // for the window: answered as a double-click on the tray icon is.
    void showRequested();

    // ProcMsg of the window hook: the tray's callback message.
    void ProcMsg(QWidget* hWnd, int uMsg, qintptr wParam, qintptr lParam);

    // The day list (ListView1's rows) and the schedule, for the window's
    // parts and tests.
    RowList& DayList() { return m_dayList; }
    ScheduleTimer& schedule() { return m_today.timer(); }
    // The watch that brings other programs' changes of today's day files
    // into the schedule while the window is hidden.
    TodayFilesWatcher& todayFilesWatcher() { return m_today.watcher(); }
    Calendar& calendar() { return *Calendar1; }
    // Whether "hidden" means minimised because the desktop has no tray.
    bool hidesByMinimising() const { return !m_trayAvailable; }
    // Whether the window is hidden in the program's sense: withdrawn, or
    // minimised where there is no tray.
    bool isHiddenToTray() const;

    static const QString IncompleteSettingsMessage;
    // How long after a refused restore the desktop's repeated reports of it
    // are answered without a further busy message.
    static constexpr int RefusalEchoMilliseconds = 500;

Q_SIGNALS:
    // The unload steps ran; with the main window gone the program ends.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void createMenus();
    void placeControls();

    // Commands.
    void Calendar1_DateChange(const QDate& OldDate, const QDate& NewDate);
    void cmdToday_Click();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdPurge_Click();
    void cmdHelp_Click();
    void cmdMinimise_Click();
    void mnuPageLog_Click();
    void mnuExit_Click();
    void mnuSetting_Click();
    void mnuDelivery_Click();
    void mnuSchedule_Click();
    void mnuHelpContent_Click();
    void mnuAbout_Click();

    // The tray icon's menu and its commands beyond the main window's own.
    void createTrayMenu();
    void mnuTraySetting_Click();
    void mnuTrayExit_Click();
    // Whether the main window is free for a command of the tray's menu: no
    // page is being sent and none of its dialogs is open. Otherwise asks for
    // the window as the double-click does (the busy message during a page)
    // and brings an open dialog up.
    bool freeForTrayCommand();

    ItemEditorInputs itemEditorInputs();
    void openSettingDialog();
    void openDeliveryDialog();
    // Shows the window normally (the tray double-click's last step).
    void showWindow();
    // Hides the window: withdrawn, or minimised where there is no tray.
    void hideWindow();
    void trayAvailabilityChanged(bool available);
    // A page was recorded: a failure while the window is hidden is announced.
    void pageRecorded(const PageAttempt& attempt);
    // The record of what was paged cannot be kept: said once, as the page log says it.
    void announceMissed(const QString& notice);
    void recordNotKept(const QString& text);
    void Form_Unload();
    // Whether a page is being sent: the services' answer, else the modem dialogue's.
    bool pageBeingSent() const;

    Global& G;
    DesktopServices m_services;
    RowList m_dayList;     // ListView1's rows: the DayList
    DayFiles m_dayFiles;   // the day files of the program's folder
    ImageList m_ImageList; // ImageList: the kinds' pictures
    TodaySchedule m_today; // pages today's items; follows today's files while the window is hidden
    ShellTray m_shellTray;
    Subclass m_subclass;
    TrayNotifications m_trayNotifications;    // balloon messages of the tray icon
    PageLogWindow* m_pageLogWindow = nullptr; // the "Page Log" window once opened
    TrayMenu* m_trayMenu = nullptr;           // the tray icon's menu
    CalendarFileCommands m_calendarFiles;     // File > Export... and Import...
    bool m_trayAvailable = false;             // the desktop has a system tray
    bool m_centred = false;           // placed in the middle of the screen at its first showing
    bool m_unloaded = false;          // the unload steps ran
    bool m_minimisedAsHidden = false; // minimised for hidden: restoring asks for the window
    QElapsedTimer m_lastRefusal;      // when a restore was last refused during a page

    // Controls.
    QLabel* lblDate = nullptr;
    Calendar* Calendar1 = nullptr;
    QPushButton* cmdToday = nullptr;
    DayListView* ListView1 = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdPurge = nullptr;
    QPushButton* cmdMinimise = nullptr;
    QPushButton* cmdHelp = nullptr;

    // Menus.
    QMenu* mnuFile = nullptr;
    QAction* mnuImport = nullptr; // "Import...": an iCalendar file's events as items
    QAction* mnuExport = nullptr; // "Export...": the items as an iCalendar file
    QAction* mnuPageLog = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuSetting = nullptr;
    QAction* mnuDelivery = nullptr;
    QAction* mnuSchedule = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuHelpContent = nullptr;
    QAction* mnuAbout = nullptr;
};
