#include "shell/HeadlessStartup.h"

#include "ProgramIdentity.h"
#include "cli/CommandLine.h"
#include "cli/TerminalMessageBoxes.h"
#include "cli/TerminalMousePointer.h"
#include "dispatch/PageLog.h"
#include "platform/QtMessageBoxes.h"
#include "platform/QtTimer.h"
#include "platform/SingleInstance.h"
#include "platform/StandardFolders.h"
#include "platform/SystemClock.h"
#include "platform/TerminationSignals.h"
#include "runtime/PagingRuntime.h"
#include "settings/SettingsCheck.h"
#include "shell/Global.h"
#include "shell/HeadlessSchedule.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

const QString& Program = ProgramIdentity::ExecutableName;

// One line on standard error, in the order it was written.
void errorLine(const QString& line) {
    std::fputs((Program + QStringLiteral(": ") + line + u'\n').toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

} // namespace

bool HeadlessStartup::wanted(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QStringList kept = CommandLine::withoutToolkitOptions(arguments);
    return kept.size() == 2 && kept.at(1) == QStringLiteral("--headless");
}

QString HeadlessStartup::runningCopyText(const SingleInstance& instance) {
    const QString process = instance.runningProcessId() > 0
                                ? QStringLiteral("process %1").arg(instance.runningProcessId())
                                : QStringLiteral("a process that did not tell its number");
    if (instance.runningRole() == HeadlessRole)
        return process + QStringLiteral(", started with --headless");
    if (instance.runningRole() == DesktopRole)
        return process + QStringLiteral(", the desktop program");
    return process;
}

int HeadlessStartup::refuseDesktopStart(const SingleInstance& instance) {
    const QString reason =
        ProgramIdentity::Title +
        QStringLiteral(" already runs without a window and pages the schedule (") +
        runningCopyText(instance) + u')';
    const QString advice = QStringLiteral("End that copy to use the program on the desktop.");
    errorLine(reason + QStringLiteral(". ") + advice);
    QtMessageBoxes boxes;
    boxes.show(reason + QStringLiteral(".\r\n") + advice, MessageBoxes::Icon::Exclamation,
               MessageBoxes::Buttons::Ok, ProgramIdentity::Title);
    return 1;
}

int HeadlessStartup::run(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(ProgramIdentity::FolderName);
    QCoreApplication::setApplicationVersion(ProgramIdentity::Version);

    // Two copies never page the same schedule: a running copy is only asked
    // who it is (its window, if it has one, stays as it is).
    SingleInstance instance(ProgramIdentity::FolderName, HeadlessRole,
                            SingleInstance::Request::Query);
    if (!instance.isPrimary()) {
        errorLine(QStringLiteral("--headless: another copy of the program schedules already (") +
                  runningCopyText(instance) + u')');
        return 1;
    }

    Global G;
    G.Settings.NoMessages = QStringLiteral("0");
    G.Settings.ExePath = QCoreApplication::applicationFilePath();
    SystemClock clock;
    // Boxes become lines on standard error; nothing waits for an answer.
    TerminalMessageBoxes boxes(errorLine);
    TerminalMousePointer pointer;
    const QString programFolder = StandardFolders::programFolder();
    PagingRuntime runtime(G.Settings, programFolder, {clock, boxes, pointer, errorLine});
    runtime.loadSettings();

    const PagingRuntime::Readiness readiness = runtime.readiness();
    if (!readiness.missing.isEmpty()) {
        errorLine(QStringLiteral("--headless: The Program Setting is not complete: ") +
                  SettingsCheck::missingText(readiness.missing) +
                  QStringLiteral(" (set in the Setting dialog)"));
        return 1;
    }
    if (!readiness.keyMapProblem.isEmpty()) {
        errorLine(QStringLiteral("--headless: KeyMap.dat: ") + readiness.keyMapProblem);
        return 1;
    }
    // Every failure is told: a line on standard error keeps nobody waiting.
    G.Settings.NoMessages = QStringLiteral("0");
    QtTimer Timer1(1000);

    HeadlessSchedule schedule(G, {clock, runtime.dialogue(), Timer1, programFolder, errorLine});
    QObject::connect(&runtime.pageLog(), &PageLog::recorded, &schedule,
                     &HeadlessSchedule::pageRecorded);
    QObject::connect(&instance, &SingleInstance::showRequested, &schedule, [] {
        errorLine(QStringLiteral("a start of the desktop program was turned away: this copy "
                                 "schedules without a window"));
    });

    // SIGTERM and SIGINT end the run from the event loop: a page being sent
    // stops at once, its port is closed and its lock removed on the way out.
    TerminationSignals termination;
    QObject::connect(
        &termination, &TerminationSignals::received, &schedule, [&schedule](int signalNumber) {
            schedule.stop();
            errorLine(QStringLiteral("ended by ") + TerminationSignals::name(signalNumber));
            QCoreApplication::quit();
        });

    schedule.start();
    return app.exec();
}
