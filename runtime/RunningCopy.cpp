/*
 * Words a running copy from the process number and role its instance reports: a number of zero or
 * less counts as untold, and a role matching neither constant adds nothing.
 */
#include "runtime/RunningCopy.h"

#include "platform/SingleInstance.h"

QString RunningCopy::describe(const SingleInstance& instance) {
    const QString process = instance.runningProcessId() > 0
                                ? QStringLiteral("process %1").arg(instance.runningProcessId())
                                : QStringLiteral("a process that did not tell its number");
    if (instance.runningRole() == HeadlessRole)
        return process + QStringLiteral(", started with --headless");
    if (instance.runningRole() == DesktopRole)
        return process + QStringLiteral(", the desktop program");
    return process;
}
