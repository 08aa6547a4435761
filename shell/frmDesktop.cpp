#include "shell/frmDesktop.h"

#include "ProgramIdentity.h"
#include "calendar/Calendar.h"
#include "calendar/CalendarPersistence.h"
#include "dispatch/PageLog.h"
#include "dispatch/PageSender.h"
#include "editors/ItemEditorInputs.h"
#include "editors/RecipientsDialogInputs.h"
#include "editors/SettingDialogInputs.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"
#include "platform/Help.h"
#include "platform/MessageBoxes.h"
#include "platform/Timer.h"
#include "platform/WakeAlarm.h"
#include "platform/gdi/StdFont.h"
#include "platform/host/Twips.h"
#include "resources/ProgramIcons.h"
#include "schedule/DayFileNames.h"
#include "schedule/DayFileSet.h"
#include "schedule/DayList.h"
#include "schedule/Purge.h"
#include "settings/Recipients.h"
#include "settings/SettingsCheck.h"
#include "settings/SettingsStore.h"
#include "shell/Calendar1Settings.h"
#include "shell/DayListView.h"
#include "shell/DesktopDialogs.h"
#include "shell/Global.h"
#include "shell/PageLogWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <algorithm>
#include <initializer_list>

namespace {

// The window's inner area: the controls are placed in it in twips.
constexpr int kClientWidthTwips = 6840;
constexpr int kClientHeightTwips = 3240;

const QString kLongDate = QStringLiteral("dddd, dd mmm yyyy");
const QString kShortDate = QStringLiteral("dd mmm yyyy");

// A push button at its place in twips.
QPushButton* pushButton(QWidget* parent, const QString& name, const QString& caption,
                        const QRect& place) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setGeometry(place);
    return button;
}

// The width a push button needs to show its caption whole in its font: the
// text, the style's margins and frame.
int captionWidth(const QPushButton* button) {
    QString text = button->text();
    text.remove(QLatin1Char('&'));
    const QStyle* style = button->style();
    return button->fontMetrics().horizontalAdvance(text) +
           2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
           2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
}

// The widest text the date label can show in its font: the longest weekday
// and month names and the widest digit in every digit's place, so no date of
// any year is wider.
QString widestLongDate(const QFontMetrics& metrics) {
    const auto widest = [&metrics](const QString& a, const QString& b) {
        return metrics.horizontalAdvance(b) > metrics.horizontalAdvance(a) ? b : a;
    };
    QString weekday;
    for (int day = 1; day <= 7; ++day)
        weekday = widest(weekday, DateFormat::weekdayName(day));
    QString month;
    for (int number = 1; number <= 12; ++number)
        month = widest(month, DateFormat::monthName(number, true));
    QString digit = QStringLiteral("0");
    for (char c = '1'; c <= '9'; ++c)
        digit = widest(digit, QString(QLatin1Char(c)));
    return weekday + QStringLiteral(", ") + digit.repeated(2) + QLatin1Char(' ') + month +
           QLatin1Char(' ') + digit.repeated(4);
}

} // namespace

const QString frmDesktop::IncompleteSettingsMessage =
    QStringLiteral("The Program Setting is not complete. Please check.");

frmDesktop::frmDesktop(Global& global, DesktopServices services, QWidget* parent)
    : QMainWindow(parent), G(global), m_services(std::move(services)),
      m_dayFiles(m_services.programFolder),
      m_today(G.Pending, m_dayList,
              TodaySchedule::Services{
                  m_services.clock, m_services.modem, m_services.Timer1, m_services.programFolder,
                  m_services.settleTimer, m_services.stateFolder,
                  [this](const QString& text) { m_notices.recordNotKept(text); }, m_services.sleep,
                  m_services.wakeAlarm},
              TodaySchedule::Front{
                  [this] { return Calendar1->Value(); },
                  [this](const QDate& date) { Calendar1->setValue(date); },
                  [this] { return pageBeingSent(); },
                  [this] { return !m_unloaded && isHiddenToTray(); },
                  [this](const QString& notice) { m_notices.announceMissed(notice); }}),
      m_tray(m_services.tray, m_services.trayAvailable, m_services.boxes,
             DesktopTray::Window{this, [this] { return pageBeingSent(); },
                                 [this] { return m_unloaded; }, [this] { m_today.timer().stop(); },
                                 [this] { return m_today.timer().running(); },
                                 [this] { cmdMinimise_Click(); }}),
      m_notices(m_services.notifications ? *m_services.notifications : m_tray.balloons(),
                m_services.boxes, G.Settings,
                DesktopNotices::Window{this, [this] { return m_tray.available(); },
                                       [this] { return isHiddenToTray(); }}),
      m_calendarFiles({m_services.clock, m_services.boxes, m_services.dialogs,
                       m_services.programFolder,
                       [this] { m_today.loadDate(Calendar1->Value()); }}) {
    setObjectName(QStringLiteral("frmDesktop"));
    // Fixed single border with the close box only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The form's icon, the same picture the tray shows.
    setWindowIcon(ProgramIcons::programIcon());
    createControls();
    createMenus();
    createTrayMenu();
    placeControls();

    if (m_services.pageLog)
        connect(m_services.pageLog, &PageLog::recorded, this,
                [this](const PageAttempt& attempt) { m_notices.pageRecorded(attempt); });
}

frmDesktop::~frmDesktop() {
    // The timer must not tick into a window being destroyed.
    m_today.timer().stop();
    // The controls go while the day list they show still exists.
    delete takeCentralWidget();
}

void frmDesktop::createControls() {
    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("form"));
    // The form's font, MS Sans Serif 8.25, in the desktop's sans-serif family.
    form->setFont(StdFont().toQFont());
    setCentralWidget(form);

    lblDate = new QLabel(form);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    StdFont dateFont;
    dateFont.setBold(true);
    lblDate->setFont(dateFont.toQFont());
    lblDate->setGeometry(Twips::rect(120, 120, 420, 195));

    // The calendar takes the settings stored with the window; its date
    // changes reach the window from the load on.
    Calendar1 = new Calendar(form);
    Calendar1->setObjectName(QStringLiteral("Calendar1"));
    Calendar1->setGeometry(Twips::rect(120, 480, 2175, 2295));
    CalendarPersistence::ReadProperties(*Calendar1, Calendar1Settings::stored(), m_services.clock);
    connect(Calendar1, &Calendar::DateChange, this, &frmDesktop::Calendar1_DateChange);

    cmdToday = pushButton(form, QStringLiteral("cmdToday"), QStringLiteral("Today"),
                          Twips::rect(120, 2775, 2130, 360));
    connect(cmdToday, &QPushButton::clicked, this, &frmDesktop::cmdToday_Click);

    ListView1 = new DayListView(m_dayList, m_ImageList, form);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(Twips::rect(2400, 120, 3375, 3015));

    cmdAdd = pushButton(form, QStringLiteral("cmdAdd"), QStringLiteral("&Add"),
                        Twips::rect(5880, 240, 855, 375));
    connect(cmdAdd, &QPushButton::clicked, this, &frmDesktop::cmdAdd_Click);
    cmdEdit = pushButton(form, QStringLiteral("cmdEdit"), QStringLiteral("&Edit"),
                         Twips::rect(5880, 720, 855, 375));
    connect(cmdEdit, &QPushButton::clicked, this, &frmDesktop::cmdEdit_Click);
    cmdDelete = pushButton(form, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"),
                           Twips::rect(5880, 1200, 855, 375));
    connect(cmdDelete, &QPushButton::clicked, this, &frmDesktop::cmdDelete_Click);
    cmdPurge = pushButton(form, QStringLiteral("cmdPurge"), QStringLiteral("&Purge"),
                          Twips::rect(5880, 1680, 855, 375));
    connect(cmdPurge, &QPushButton::clicked, this, &frmDesktop::cmdPurge_Click);
    cmdMinimise = pushButton(form, QStringLiteral("cmdMinimise"), QStringLiteral("&Minimise"),
                             Twips::rect(5880, 2160, 855, 375));
    connect(cmdMinimise, &QPushButton::clicked, this, &frmDesktop::cmdMinimise_Click);
    cmdHelp = pushButton(form, QStringLiteral("cmdHelp"), QStringLiteral("Help"),
                         Twips::rect(5880, 2640, 855, 375));
    connect(cmdHelp, &QPushButton::clicked, this, &frmDesktop::cmdHelp_Click);

    // Minimise is the window's cancel button: Esc presses it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("cancelKey"));
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, cmdMinimise, &QPushButton::click);

    // Tab order, the calendar first, so it has the focus when the window shows.
    QWidget::setTabOrder(Calendar1, cmdToday);
    QWidget::setTabOrder(cmdToday, ListView1);
    QWidget::setTabOrder(ListView1, cmdAdd);
    QWidget::setTabOrder(cmdAdd, cmdEdit);
    QWidget::setTabOrder(cmdEdit, cmdDelete);
    QWidget::setTabOrder(cmdDelete, cmdPurge);
    QWidget::setTabOrder(cmdPurge, cmdMinimise);
    QWidget::setTabOrder(cmdMinimise, cmdHelp);
    Calendar1->setFocus(Qt::OtherFocusReason);
}

void frmDesktop::createMenus() {
    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuImport = mnuFile->addAction(QStringLiteral("&Import..."));
    mnuImport->setObjectName(QStringLiteral("mnuImport"));
    connect(mnuImport, &QAction::triggered, this,
            [this] { m_calendarFiles.mnuImport_Click(this); });
    mnuExport = mnuFile->addAction(QStringLiteral("&Export..."));
    mnuExport->setObjectName(QStringLiteral("mnuExport"));
    connect(mnuExport, &QAction::triggered, this,
            [this] { m_calendarFiles.mnuExport_Click(this); });
    mnuFile->addSeparator();
    mnuPageLog = mnuFile->addAction(QStringLiteral("Page &Log..."));
    mnuPageLog->setObjectName(QStringLiteral("mnuPageLog"));
    mnuPageLog->setEnabled(m_services.pageLog != nullptr);
    connect(mnuPageLog, &QAction::triggered, this, &frmDesktop::mnuPageLog_Click);
    mnuExit = mnuFile->addAction(QStringLiteral("E&xit"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    connect(mnuExit, &QAction::triggered, this, &frmDesktop::mnuExit_Click);

    // A command on the menu bar itself.
    mnuSetting = menuBar()->addAction(QStringLiteral("S&etting"));
    mnuSetting->setObjectName(QStringLiteral("mnuSetting"));
    connect(mnuSetting, &QAction::triggered, this, &frmDesktop::mnuSetting_Click);
    // The channels beside tone dialing, in a dialog of their own so the
    // Setting dialog stays as it is.
    mnuDelivery = menuBar()->addAction(QStringLiteral("De&livery..."));
    mnuDelivery->setObjectName(QStringLiteral("mnuDelivery"));
    mnuDelivery->setEnabled(m_services.settingStorage != nullptr);
    connect(mnuDelivery, &QAction::triggered, this, &frmDesktop::mnuDelivery_Click);
    // The rules against stale and lost pages, in a dialog of their own too.
    mnuSchedule = menuBar()->addAction(QStringLiteral("Sc&hedule..."));
    mnuSchedule->setObjectName(QStringLiteral("mnuSchedule"));
    mnuSchedule->setEnabled(m_services.settingStorage != nullptr);
    connect(mnuSchedule, &QAction::triggered, this, &frmDesktop::mnuSchedule_Click);
    // Whom items page besides the default recipient, the pager the Setting
    // and Delivery dialogs set up.
    mnuRecipients = menuBar()->addAction(QStringLiteral("&Recipients..."));
    mnuRecipients->setObjectName(QStringLiteral("mnuRecipients"));
    mnuRecipients->setEnabled(m_services.settingStorage != nullptr);
    connect(mnuRecipients, &QAction::triggered, this, &frmDesktop::mnuRecipients_Click);

    mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpContent = mnuHelp->addAction(QStringLiteral("&Help Content"));
    mnuHelpContent->setObjectName(QStringLiteral("mnuHelpContent"));
    connect(mnuHelpContent, &QAction::triggered, this, &frmDesktop::mnuHelpContent_Click);
    mnuAbout = mnuHelp->addAction(QStringLiteral("&About..."));
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
    connect(mnuAbout, &QAction::triggered, this, &frmDesktop::mnuAbout_Click);
}

void frmDesktop::createTrayMenu() {
    DesktopTray::Commands commands;
    if (m_services.pageLog)
        commands.pageLog = [this] { mnuPageLog_Click(); };
    commands.setting = [this] { openSettingDialog(); };
    commands.exit = [this] { mnuExit_Click(); };
    m_tray.createMenu(std::move(commands));
}

void frmDesktop::placeControls() {
    // The controls keep their places in twips. Captions the desktop's fonts
    // cannot hold at those sizes widen their buttons: the column of buttons
    // on the right widens as one, to the right, and the window with it.
    int client = Twips::toPixels(kClientWidthTwips);

    // The date label is sized to its text. When the widest date cannot end
    // before the list (with the gap kept between the calendar and the list),
    // the list and the column of buttons move right by what it lacks, and the
    // window widens with them, once, so the window keeps one size all year.
    const int gap = ListView1->x() - (Calendar1->x() + Calendar1->width());
    const QString shown = lblDate->text();
    lblDate->setText(widestLongDate(lblDate->fontMetrics()));
    const int lacking = lblDate->x() + lblDate->sizeHint().width() + gap - ListView1->x();
    lblDate->setText(shown);
    if (lacking > 0) {
        for (QWidget* control : std::initializer_list<QWidget*>{
                 ListView1, cmdAdd, cmdEdit, cmdDelete, cmdPurge, cmdMinimise, cmdHelp})
            control->move(control->x() + lacking, control->y());
        client += lacking;
    }

    const int rightMargin = client - (cmdAdd->x() + cmdAdd->width());
    int column = cmdAdd->width();
    const QList<QPushButton*> right = {cmdAdd, cmdEdit, cmdDelete, cmdPurge, cmdMinimise, cmdHelp};
    for (const QPushButton* button : right)
        column = std::max(column, captionWidth(button));
    for (QPushButton* button : right)
        button->resize(column, button->height());
    client = std::max(client, cmdAdd->x() + column + rightMargin);
    cmdToday->resize(std::max(cmdToday->width(), captionWidth(cmdToday)), cmdToday->height());

    // The window holds the controls' area and the menu bar and cannot be resized.
    centralWidget()->setFixedSize(client, Twips::toPixels(kClientHeightTwips));
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
}

// ---- load and unload ----

void frmDesktop::Form_Load() {
    G.WeekdayFileNames.clear();
    for (const QString& name : DayFileNames::WeekdayFileNames)
        G.WeekdayFileNames.append(name);
    G.Settings.NoMessages = QStringLiteral("0");
    G.HelpFile = m_services.helpFile;
    setWindowTitle(ProgramIdentity::Title);
    // A minimised window is named by its icon text (the task bar, screen readers).
    setWindowIconText(ProgramIdentity::Title);
    G.Settings.ExePath = m_services.exePath;
    m_dayList.setFullRowSelect(true);

    // The date change fills the label, the day files' names and the day list.
    Calendar1->setValue(m_services.clock.today());
    lblDate->setText(DateFormat::format(Calendar1->Value(), kLongDate));
    lblDate->adjustSize();

    G.Pending.PendingIndex = 0;
    m_tray.add(windowIcon());
    m_today.timer().FindNextPendingItem();
    m_services.settingsStore.LoadSettings();

    if (SettingsCheck::missing(G.Settings).isEmpty()) {
        // The program lives in the tray (or the task bar) from now on.
        m_today.applySettings(G.Settings);
        m_today.timer().start();
        if (!m_tray.available())
            m_tray.hideWindow();
        return;
    }
    m_services.boxes.show(IncompleteSettingsMessage, MessageBoxes::Icon::Exclamation,
                          MessageBoxes::Buttons::Ok, ProgramIdentity::Title);
    if (m_unloaded)
        return; // ended while the warning was shown
    m_tray.showWindow();
    // What a paging terminal or a text message lacks is in the Delivery dialog.
    const QStringList missing = SettingsCheck::missing(G.Settings);
    if (m_services.settingStorage && !missing.contains(QStringLiteral("COMPort")) &&
        !missing.contains(QStringLiteral("PageSequence")))
        openDeliveryDialog();
    else
        openSettingDialog();
}

void frmDesktop::Form_Unload() {
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_tray.remove();
    m_today.timer().stop();
    Q_EMIT unloaded();
}

void frmDesktop::closeEvent(QCloseEvent* event) {
    // The unload is never cancelled: Exit and the close box both end the program.
    Form_Unload();
    event->accept();
}

void frmDesktop::showEvent(QShowEvent* event) {
    if (!m_centred) {
        m_centred = true;
        if (const QScreen* where = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(where->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QMainWindow::showEvent(event);
}

// ---- showing and hiding ----

bool frmDesktop::isHiddenToTray() const {
    return m_tray.isHiddenToTray();
}

bool frmDesktop::pageBeingSent() const {
    return m_services.sending ? m_services.sending() : m_services.modem.isSending();
}

void frmDesktop::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        m_tray.windowStateChanged();
}

void frmDesktop::ProcMsg(QWidget* hWnd, int uMsg, qintptr wParam, qintptr lParam) {
    m_tray.ProcMsg(hWnd, uMsg, wParam, lParam);
}

void frmDesktop::showRequested() {
    m_tray.showRequested();
}

// ---- commands ----

void frmDesktop::Calendar1_DateChange([[maybe_unused]] const QDate& OldDate, const QDate& NewDate) {
    lblDate->setText(DateFormat::format(NewDate, kLongDate));
    lblDate->adjustSize();
    G.FileNames = DayFileSet::forDate(Calendar1->Value());
    m_today.loadDate(NewDate);
    showRecipientsColumn();
    ListView1->setAccessibleName(QStringLiteral("Items of ") + lblDate->text());
}

void frmDesktop::showRecipientsColumn() {
    const QList<RowList::Row>& rows = m_dayList.rows();
    const bool named = std::any_of(rows.begin(), rows.end(), [](const RowList::Row& row) {
        return !row.recipients.isEmpty();
    });
    ListView1->setRecipientsShown(named || !RecipientBook::ofUser().isEmpty());
}

void frmDesktop::cmdToday_Click() {
    Calendar1->setValue(m_services.clock.today());
}

ItemEditorInputs frmDesktop::itemEditorInputs() {
    return ItemEditorInputs{m_dayList,       m_dayFiles,         m_services.boxes,
                            lblDate->text(), Calendar1->Value(), Calendar1->Day(),
                            G.FileNames,     G.WeekdayFileNames, RecipientBook::ofUser()};
}

void frmDesktop::cmdAdd_Click() {
    m_services.dialogs.showNewItem(this, itemEditorInputs());
}

void frmDesktop::cmdEdit_Click() {
    if (m_dayList.selected() == 0)
        return;
    m_services.dialogs.showItem(this, itemEditorInputs());
}

void frmDesktop::cmdDelete_Click() {
    const int selected = m_dayList.selected();
    if (selected == 0)
        return;
    const RowList::Row row = m_dayList.row(selected);
    G.CurrentFileName =
        DayFileSet::forDate(Calendar1->Value()).forKind(static_cast<ScheduleKind>(row.icon));
    // Only the records of this row's recipients go: the same time and
    // message to someone else is another item.
    const EditOutcome outcome = m_dayFiles.RemoveItem(G.CurrentFileName, row.text, row.subItem,
                                                      DayFiles::Unmatched::Rewrite, row.recipients);
    if (!outcome.done()) {
        // The row stays, as the day file does.
        m_services.boxes.show(QStringLiteral("The item could not be deleted:\n") + outcome.failure,
                              MessageBoxes::Icon::Stop, MessageBoxes::Buttons::Ok,
                              ProgramIdentity::Title);
        return;
    }
    m_dayList.removeSelected();
}

void frmDesktop::cmdPurge_Click() {
    const QDate selected = Calendar1->Value();
    const QString shown = DateFormat::format(selected, kShortDate);
    const auto answer = m_services.boxes.show(
        QStringLiteral("Delete ALL Data earlier than ") + shown + QStringLiteral("?"),
        MessageBoxes::Icon::Question, MessageBoxes::Buttons::YesNoDefaultNo,
        ProgramIdentity::Title);
    if (answer != MessageBoxes::Answer::Yes)
        return;

    // Every Once day file of an earlier date; the purge goes on past a
    // file that cannot be deleted.
    const Purge::Outcome outcome =
        Purge::purgeBefore(m_services.programFolder, selected, m_services.removeFile);
    const QStringList& kept = outcome.kept;
    repaint();

    if (!outcome.failure.isEmpty()) {
        m_services.boxes.show(QStringLiteral("No Data earlier than ") + shown +
                                  QStringLiteral(" could be Deleted:\n") + outcome.failure,
                              MessageBoxes::Icon::Stop, MessageBoxes::Buttons::Ok,
                              ProgramIdentity::Title);
        return;
    }
    if (!kept.isEmpty()) {
        // A purge that left files behind is never reported as done.
        m_services.boxes.show(QStringLiteral("Not all Data earlier than ") + shown +
                                  QStringLiteral(" could be Deleted. These files remain:\n") +
                                  kept.join(QLatin1Char('\n')),
                              MessageBoxes::Icon::Stop, MessageBoxes::Buttons::Ok,
                              ProgramIdentity::Title);
        return;
    }
    m_services.boxes.show(
        QStringLiteral("All Data earlier than ") + shown + QStringLiteral(" has been Deleted."),
        MessageBoxes::Icon::Information, MessageBoxes::Buttons::Ok, ProgramIdentity::Title);
}

void frmDesktop::cmdHelp_Click() {
    m_services.help.ShowContext(Help::MainWindowContext);
}

void frmDesktop::cmdMinimise_Click() {
    // The calendar back to today, the cursor placed, the timer on; then hidden.
    m_today.applySettings(G.Settings);
    m_today.timer().startForToday();
    m_tray.hideWindow();
}

// The log's window is not modal: it stays open beside the main window and
// shows the pages recorded meanwhile (a test page from the Setting dialog).
void frmDesktop::mnuPageLog_Click() {
    if (!m_services.pageLog)
        return;
    if (!m_pageLogWindow) {
        m_pageLogWindow = new PageLogWindow(this, *m_services.pageLog);
        // Beside the main window, so the two are seen together.
        if (isVisible() && screen())
            m_pageLogWindow->setGeometry(PageLogWindow::besideWindow(
                frameGeometry(), m_pageLogWindow->size(), screen()->availableGeometry()));
    }
    m_pageLogWindow->show();
    m_pageLogWindow->raise();
    m_pageLogWindow->activateWindow();
}

void frmDesktop::mnuExit_Click() {
    close();
}

void frmDesktop::openSettingDialog() {
    m_services.dialogs.showSetting(this, SettingDialogInputs{G.Settings, m_services.settingsStore,
                                                             m_services.modem, m_services.boxes,
                                                             m_services.pointer, m_services.help});
}

void frmDesktop::mnuSetting_Click() {
    openSettingDialog();
}

void frmDesktop::openDeliveryDialog() {
    if (!m_services.settingStorage)
        return;
    m_services.dialogs.showDelivery(
        this, DeliveryDialogInputs{G.Settings, *m_services.settingStorage, m_services.modem,
                                   m_services.boxes, m_services.help});
}

void frmDesktop::mnuDelivery_Click() {
    openDeliveryDialog();
}

// OK takes the rules into the running schedule at once.
void frmDesktop::mnuSchedule_Click() {
    if (!m_services.settingStorage)
        return;
    const QString wakeUnavailable = m_services.wakeAlarm ? m_services.wakeAlarm->unavailableReason()
                                                         : QStringLiteral("no wake alarm clock");
    m_services.dialogs.showSchedule(
        this, ScheduleDialogInputs{G.Settings, *m_services.settingStorage, wakeUnavailable,
                                   m_services.boxes, m_services.help});
    m_today.applySettings(G.Settings);
}

void frmDesktop::mnuRecipients_Click() {
    if (!m_services.settingStorage)
        return;
    m_services.dialogs.showRecipients(
        this, RecipientsDialogInputs{RecipientBook::userPath(), *m_services.settingStorage,
                                     m_services.modem, m_services.boxes});
    // The first recipient brings the column "To"; the last one removed takes it away.
    showRecipientsColumn();
}

void frmDesktop::mnuHelpContent_Click() {
    m_services.help.ShowContents();
}

void frmDesktop::mnuAbout_Click() {
    m_services.dialogs.showAbout(this);
}
