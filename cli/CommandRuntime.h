#pragma once

#include "ProgramIdentity.h"
#include "cli/CommandEnvironment.h"
#include "platform/TerminalMessageBoxes.h"
#include "platform/TerminalMousePointer.h"
#include "runtime/PagingRuntime.h"
#include "settings/SettingsState.h"

#include <QStringList>

// The paging runtime one command works on, the same the desktop program and
// --headless page and keep their settings through. What the settings store
// would show in boxes while the settings are read is kept for the command to
// report; other boxes (a failed page, a failed write) are lines on standard
// error. A read-only command's settings are read without creating or
// changing a file.
struct CommandRuntime {
    enum class Access { ReadWrite, ReadOnly };

    CommandRuntime(const CommandEnvironment& environment, Access access)
        : boxes([this, &environment](const QString& text) {
              if (reading)
                  shown.append(text);
              else
                  environment.err(ProgramIdentity::ExecutableName + QStringLiteral(": ") + text);
          }),
          runtime(settings, environment.programFolder,
                  {environment.clock, boxes, pointer,
                   [&environment](const QString& text) {
                       environment.err(ProgramIdentity::ExecutableName + QStringLiteral(": ") +
                                       text);
                   },
                   true, access == Access::ReadOnly}) {}

    SettingsState settings;
    bool reading = false; // the settings are being read: boxes are kept in `shown`
    QStringList shown;
    TerminalMessageBoxes boxes;
    TerminalMousePointer pointer;
    PagingRuntime runtime;
};
