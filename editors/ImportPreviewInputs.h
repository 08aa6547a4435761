#pragma once

#include "icalendar/CalendarImport.h"

#include <QString>
#include <functional>

// What the import's preview shows: the file and its plan, made again when
// the user changes whether unknown characters are replaced.
struct ImportPreviewInputs {
    QString fileName;
    std::function<CalendarImport::Plan(const CalendarImport::Options& options)> plan;
};
