#include "headless/HeadlessStartup.h"

#include "ProgramIdentity.h"
#include "dispatch/PageLog.h"
#include "headless/HeadlessSchedule.h"
#include "platform/QtTimer.h"
#include "platform/SingleInstance.h"
#include "platform/SleepGuard.h"
#include "platform/StandardFolders.h"
#include "platform/SystemClock.h"
#include "platform/TerminalMessageBoxes.h"
#include "platform/TerminalMousePointer.h"
#include "platform/TerminalOutput.h"
#include "platform/TerminationSignals.h"
#include "platform/WakeAlarm.h"
#include "runtime/PagingRuntime.h"
#include "runtime/RunningCopy.h"
#include "settings/SettingsCheck.h"
#include "settings/SettingsState.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

// One line on standard error, after the program's name.
void errorLine(const QString& line) {
    TerminalOutput::standardError(ProgramIdentity::ExecutableName + QStringLiteral(": ") + line);
}

} // namespace

int HeadlessStartup::run(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(ProgramIdentity::FolderName);
    QCoreApplication::setApplicationVersion(ProgramIdentity::Version);

    // Two copies never page the same schedule: a running copy is only asked
    // who it is (its window, if it has one, stays as it is).
    SingleInstance instance(ProgramIdentity::FolderName, RunningCopy::HeadlessRole,
                            SingleInstance::Request::Query);
    if (!instance.isPrimary()) {
        errorLine(QStringLiteral("--headless: another copy of the program schedules already (") +
                  RunningCopy::describe(instance) + u')');
        return 1;
    }

    SettingsState settings;
    settings.NoMessages = QStringLiteral("0");
    settings.ExePath = QCoreApplication::applicationFilePath();
    SystemClock clock;
    // Boxes become lines on standard error; nothing waits for an answer.
    TerminalMessageBoxes boxes(errorLine);
    TerminalMousePointer pointer;
    const QString programFolder = StandardFolders::programFolder();
    PagingRuntime runtime(settings, programFolder, {clock, boxes, pointer, errorLine});
    runtime.loadSettings();

    const PagingRuntime::Readiness readiness = runtime.readiness();
    if (!readiness.damagedSettings.isEmpty()) {
        errorLine(QStringLiteral("--headless: ") + readiness.damagedSettings +
                  QStringLiteral(" (set them again in the Setting and Delivery dialogs, or with "
                                 "--set KEY VALUE)"));
        return 1;
    }
    if (!readiness.missing.isEmpty()) {
        const bool dialogOnly = std::all_of(
            readiness.missing.begin(), readiness.missing.end(), [](const QString& name) {
                return name == QStringLiteral("COMPort") || name == QStringLiteral("PageSequence");
            });
        // Without a display the dialogs may be out of reach: the command
        // that sets each missing value is named beside them.
        errorLine(QStringLiteral("--headless: The Program Setting is not complete: ") +
                  SettingsCheck::missingText(readiness.missing) +
                  (dialogOnly ? QStringLiteral(" (set in the Setting dialog, or with ")
                              : QStringLiteral(" (set in the Setting and Delivery dialogs, or "
                                               "with ")) +
                  SettingsCheck::setCommands(readiness.missing) + u')');
        return SettingsIncomplete;
    }
    if (!readiness.keyMapProblem.isEmpty()) {
        errorLine(QStringLiteral("--headless: KeyMap.dat: ") + readiness.keyMapProblem);
        return SettingsIncomplete;
    }
    // Every failure is told: a line on standard error keeps nobody waiting.
    settings.NoMessages = QStringLiteral("0");
    QtTimer scheduleTimer(1000);

    LoginManagerSleepGuard sleep(ProgramIdentity::Title);
    WakeAlarm wakeAlarm;
    QObject::connect(&sleep, &SleepGuard::resumed,
                     [] { errorLine(QStringLiteral("woke from sleep: looking at the schedule")); });
    HeadlessSchedule schedule({clock, runtime.sender(), scheduleTimer, programFolder, errorLine,
                               nullptr, StandardFolders::stateFolder(), &sleep, &wakeAlarm});
    QObject::connect(&runtime.pageLog(), &PageLog::recorded, &schedule,
                     &HeadlessSchedule::pageRecorded);
    schedule.applySettings(settings);
    QObject::connect(&instance, &SingleInstance::showRequested, &schedule, [] {
        errorLine(QStringLiteral("a start of the desktop program was turned away: this copy "
                                 "schedules without a window"));
    });

    // SIGTERM, SIGINT, SIGHUP, SIGQUIT and SIGUSR1 end the run from the
    // event loop: a page being sent stops at once, its port is closed and
    // its lock removed on the way out.
    TerminationSignals termination;
    QObject::connect(
        &termination, &TerminationSignals::received, &schedule, [&schedule](int signalNumber) {
            schedule.stop();
            errorLine(QStringLiteral("ended by ") + TerminationSignals::name(signalNumber));
            QCoreApplication::quit();
        });

    if (!sleep.available())
        errorLine(sleep.unavailableNotice());
    // A page cut short by the end of an earlier run gets its record now,
    // before the items caught up at the start, and its device's lock goes.
    runtime.pageLog().recordInterrupted();
    runtime.removeStaleLock();
    schedule.start();
    return app.exec();
}
