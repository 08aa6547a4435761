// The desktop program's start: the one-copy check, the real services of the
// run, the main window loaded hidden, the event loop.

#include "shell/DesktopStartup.h"

#include "ProgramIdentity.h"
#include "platform/QtTimer.h"
#include "platform/SessionBus.h"
#include "platform/SingleInstance.h"
#include "platform/SleepGuard.h"
#include "platform/StandardFolders.h"
#include "platform/SystemClock.h"
#include "platform/TerminalOutput.h"
#include "platform/TerminationSignals.h"
#include "platform/WakeAlarm.h"
#include "platform/desktop/HelpViewer.h"
#include "platform/desktop/QtMessageBoxes.h"
#include "platform/desktop/QtMousePointer.h"
#include "platform/tray/SystemTray.h"
#include "resources/ProgramIcons.h"
#include "runtime/PagingRuntime.h"
#include "runtime/RunningCopy.h"
#include "settings/KeyMapSeeder.h"
#include "shell/DesktopServices.h"
#include "shell/Global.h"
#include "shell/ModalDialogs.h"
#include "shell/frmDesktop.h"

#include <QApplication>

namespace {

// A start of the desktop program met a headless copy: it has no window to
// show, and a second schedule beside it would page every item twice. Says
// so in a message box (and on standard error) naming that copy's process,
// and gives the exit status 1.
int refuseBesideHeadless(const SingleInstance& instance) {
    const QString reason =
        ProgramIdentity::Title +
        QStringLiteral(" already runs without a window and pages the schedule (") +
        RunningCopy::describe(instance) + u')';
    const QString advice = QStringLiteral("End that copy to use the program on the desktop.");
    TerminalOutput::standardError(ProgramIdentity::ExecutableName + QStringLiteral(": ") + reason +
                                  QStringLiteral(". ") + advice);
    QtMessageBoxes boxes;
    boxes.show(reason + QStringLiteral(".\r\n") + advice, MessageBoxes::Icon::Exclamation,
               MessageBoxes::Buttons::Ok, ProgramIdentity::Title);
    return 1;
}

} // namespace

int DesktopStartup::run(int argc, char** argv) {
    // Before Qt's platform parts look for a session bus: none is started.
    SessionBus::neverStartOne();
    QApplication app(argc, argv);
    QApplication::setApplicationName(ProgramIdentity::FolderName);
    QApplication::setApplicationDisplayName(ProgramIdentity::Title);
    QApplication::setDesktopFileName(ProgramIdentity::ExecutableName);
    // The program lives on with no window shown (in the tray); it ends when
    // the main window unloads, not when its last visible window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(ProgramIcons::programIcon());

    // One copy at a time: a second start asks the running copy for its window
    // and ends; a copy without a window has none to show, and it is told so.
    SingleInstance instance(ProgramIdentity::FolderName, RunningCopy::DesktopRole,
                            SingleInstance::Request::Show);
    if (!instance.isPrimary())
        return instance.runningRole() == RunningCopy::HeadlessRole ? refuseBesideHeadless(instance)
                                                                   : 0;

    // The program's folder, with the delivered key map when it has none yet.
    const QString programFolder = StandardFolders::programFolder();
    StandardFolders::ensureFolder(programFolder);
    KeyMapSeeder::seedKeyMap(programFolder);

    Global G;
    SystemClock clock;
    QtMessageBoxes boxes; // over the dialog or window in use (the main window is mostly hidden)
    QtMousePointer pointer;
    // The one modem dialogue of the run (the schedule and the Setting
    // dialog's test page both page through it) and the page log; the main
    // window's load reads the settings.
    PagingRuntime runtime(G.Settings, programFolder, {clock, boxes, pointer});
    // A damaged settings hive is named: settings the window finds blank may
    // have been lost with it rather than never set.
    if (const QString damaged = runtime.readiness().damagedSettings; !damaged.isEmpty())
        TerminalOutput::standardError(ProgramIdentity::ExecutableName + QStringLiteral(": ") +
                                      damaged);
    QtTimer Timer1(1000);
    Timer1.qTimer().setObjectName(QStringLiteral("Timer1"));
    SystemTray tray;
    ModalDialogs dialogs;
    const QString helpFile = HelpViewer::deliveredHelpFile();
    HelpViewer help(helpFile);

    LoginManagerSleepGuard sleep(ProgramIdentity::Title);
    WakeAlarm wakeAlarm;
    if (!sleep.available())
        TerminalOutput::standardError(ProgramIdentity::ExecutableName + QStringLiteral(": ") +
                                      sleep.unavailableNotice());
    frmDesktop window(G, DesktopServices{clock,
                                         boxes,
                                         pointer,
                                         help,
                                         runtime.store(),
                                         runtime.sender(),
                                         Timer1,
                                         tray,
                                         dialogs,
                                         programFolder,
                                         QCoreApplication::applicationFilePath(),
                                         helpFile,
                                         &SystemTray::available,
                                         nullptr,
                                         &runtime.pageLog(),
                                         nullptr,
                                         nullptr,
                                         {},
                                         StandardFolders::stateFolder(),
                                         &runtime.settingStorage(),
                                         &sleep,
                                         &wakeAlarm});
    // With the main window unloaded the program ends, also when that happens
    // before the event loop runs (Exit while the Setting dialog of the load
    // is open).
    bool unloaded = false;
    QObject::connect(&window, &frmDesktop::unloaded, &app, [&unloaded] {
        unloaded = true;
        QCoreApplication::quit();
    });
    QObject::connect(&instance, &SingleInstance::showRequested, &window,
                     &frmDesktop::showRequested);
    // SIGTERM, SIGINT, SIGHUP, SIGQUIT and SIGUSR1 (a logout, a service
    // manager, Ctrl+C, a closed terminal) end the run as
    // Exit does: a page being sent stops at once, the tray icon goes, and on
    // the way out the port is closed, its lock and the one-copy socket removed.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &window, [&runtime, &window] {
        runtime.sender().abort();
        // A box or dialog waiting for an answer (the first start's warning,
        // the Setting dialog) would hold the run: each is closed unanswered.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget != &window && widget->isVisible() && widget->isModal())
                widget->close();
        window.close(); // the unload of Exit and the close box
    });
    window.Form_Load();
    if (unloaded)
        return 0;
    // A page cut short by the end of an earlier run gets its record now,
    // and its device's lock goes.
    runtime.pageLog().recordInterrupted();
    runtime.removeStaleLock();
    return app.exec();
}
