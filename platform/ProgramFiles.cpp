#include "platform/ProgramFiles.h"

#include "ProgramIdentity.h"
#include "platform/SystemErrorText.h"
#include "platform/TerminalOutput.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <unistd.h>

namespace {

constexpr int CannotRun = 127; // as a shell ends for a program it cannot start

// The running executable itself, whichever of the two it is.
QFileInfo runningFile() {
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
}

} // namespace

namespace ProgramFiles {

QString commandPath() {
    const QFileInfo running = runningFile();
    if (running.fileName() != ProgramIdentity::DesktopExecutableName)
        return running.filePath();
    return QDir::cleanPath(running.path() + QLatin1Char('/') +
                           ProgramIdentity::CommandFolderFromDesktop + QLatin1Char('/') +
                           ProgramIdentity::ExecutableName);
}

QString desktopPath() {
    return QDir::cleanPath(QFileInfo(commandPath()).path() + QLatin1Char('/') +
                           ProgramIdentity::DesktopFolderFromCommand + QLatin1Char('/') +
                           ProgramIdentity::DesktopExecutableName);
}

int runDesktop(char** argv) {
    const QString path = desktopPath();
    const QByteArray file = QFile::encodeName(path);
    ::execv(file.constData(), argv);
    const int error = errno;
    TerminalOutput::standardError(ProgramIdentity::ExecutableName +
                                  QStringLiteral(": the desktop program %1 cannot be started: %2")
                                      .arg(path, systemErrorText(error)));
    return CannotRun;
}

} // namespace ProgramFiles
