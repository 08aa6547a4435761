// The program's start: builds the real services of the run, loads the main
// window hidden and runs the event loop until the window unloads.

#include "ProgramIdentity.h"
#include "cli/CommandLine.h"
#include "platform/HelpViewer.h"
#include "platform/QtMessageBoxes.h"
#include "platform/QtMousePointer.h"
#include "platform/QtTimer.h"
#include "platform/SingleInstance.h"
#include "platform/StandardFolders.h"
#include "platform/SystemClock.h"
#include "platform/TerminationSignals.h"
#include "platform/tray/SystemTray.h"
#include "resources/ProgramIcons.h"
#include "runtime/PagingRuntime.h"
#include "settings/KeyMapSeeder.h"
#include "shell/DesktopServices.h"
#include "shell/Global.h"
#include "shell/HeadlessStartup.h"
#include "shell/ModalDialogs.h"
#include "shell/frmDesktop.h"

#include <QApplication>

int main(int argc, char** argv) {
    // The schedule without a desktop (--headless): no window, no tray, no
    // display needed. It comes before the command-line modes, which know
    // --headless only for --help and to refuse it beside another command.
    if (HeadlessStartup::wanted(argc, argv))
        return HeadlessStartup::run(argc, argv);
    // The command-line modes (--list, --add, --send, ...) run and end here,
    // before anything of the desktop exists.
    if (const auto status = runCommandLine(argc, argv))
        return *status;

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
    SingleInstance instance(ProgramIdentity::FolderName, HeadlessStartup::DesktopRole,
                            SingleInstance::Request::Show);
    if (!instance.isPrimary())
        return instance.runningRole() == HeadlessStartup::HeadlessRole
                   ? HeadlessStartup::refuseDesktopStart(instance)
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
    QtTimer Timer1(1000);
    Timer1.qTimer().setObjectName(QStringLiteral("Timer1"));
    SystemTray tray;
    ModalDialogs dialogs;
    const QString helpFile = HelpViewer::deliveredHelpFile();
    HelpViewer help(helpFile);

    frmDesktop window(G, DesktopServices{clock, boxes, pointer, help, runtime.store(),
                                         runtime.dialogue(), Timer1, tray, dialogs, programFolder,
                                         QCoreApplication::applicationFilePath(), helpFile,
                                         &SystemTray::available, nullptr, &runtime.pageLog()});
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
    // SIGTERM and SIGINT (a logout, a service manager, Ctrl+C) end the run as
    // Exit does: a page being sent stops at once, the tray icon goes, and on
    // the way out the port is closed, its lock and the one-copy socket removed.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &window, [&runtime, &window] {
        runtime.dialogue().abort();
        window.close(); // the unload of Exit and the close box
    });
    window.Form_Load();
    if (unloaded)
        return 0;
    return app.exec();
}
