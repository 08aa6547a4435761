#pragma once

#include "schedule/DayFiles.h"
#include "schedule/RowList.h"
#include "scheduler/TodaySchedule.h"
#include "shell/CalendarFileCommands.h"
#include "shell/DesktopNotices.h"
#include "shell/DesktopServices.h"
#include "shell/DesktopTray.h"
#include "shell/ImageList.h"

#include <QDate>
#include <QMainWindow>

class Calendar;
class DayListView;
class PageLogWindow;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
struct Global;
struct ItemEditorInputs;

// The main window. Created once, hidden, by the start routine; it normally
// stays hidden while the schedule timer pages today's items, its tray icon
// the only thing the user sees. Shown, it lists the items of the date picked
// on the calendar and offers their commands. Its presence in the tray (and
// in the task bar where there is no tray) is DesktopTray's; what it tells
// unasked is DesktopNotices'.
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
    bool hidesByMinimising() const { return !m_tray.available(); }
    // Whether the window is hidden in the program's sense: withdrawn, or
    // minimised where there is no tray.
    bool isHiddenToTray() const;

    static const QString IncompleteSettingsMessage;
    // How long after a refused restore the desktop's repeated reports of it
    // are answered without a further busy message.
    static constexpr int RefusalEchoMilliseconds = DesktopTray::RefusalEchoMilliseconds;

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
    void mnuRecipients_Click();
    void mnuHelpContent_Click();
    void mnuAbout_Click();

    // The tray icon's menu, with the main window's commands.
    void createTrayMenu();

    ItemEditorInputs itemEditorInputs();
    // The list's column "To" for a user with recipients (or a day whose
    // items name some); the two columns of old for everyone else.
    void showRecipientsColumn();
    void openSettingDialog();
    void openDeliveryDialog();
    void Form_Unload();
    // Whether a page is being sent: the services' answer, else the modem dialogue's.
    bool pageBeingSent() const;

    Global& G;
    DesktopServices m_services;
    RowList m_dayList;     // ListView1's rows: the DayList
    DayFiles m_dayFiles;   // the day files of the program's folder
    ImageList m_ImageList; // ImageList: the kinds' pictures
    TodaySchedule m_today; // pages today's items; follows today's files while the window is hidden
    DesktopTray m_tray;    // the icon, its menu, and hiding the window there
    DesktopNotices m_notices;                 // balloons, lines and boxes nobody asked for
    PageLogWindow* m_pageLogWindow = nullptr; // the "Page Log" window once opened
    CalendarFileCommands m_calendarFiles;     // File > Export... and Import...
    bool m_centred = false;  // placed in the middle of the screen at its first showing
    bool m_unloaded = false; // the unload steps ran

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
    QAction* mnuRecipients = nullptr; // "Recipients...": whom items page, and groups of them
    QMenu* mnuHelp = nullptr;
    QAction* mnuHelpContent = nullptr;
    QAction* mnuAbout = nullptr;
};
