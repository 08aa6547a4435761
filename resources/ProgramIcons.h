#pragma once

#include <QIcon>

// The pictures drawn for the program (resources/icons/IconPainter.cpp) and
// built into it, so the window, the tray and the day list need no files at
// run time. The desktop's menus use the same picture, installed in the icon
// theme.
namespace ProgramIcons {

// The program icon (16, 32 and 48 pixels): window, tray and About box.
QIcon programIcon();

// The 16 x 16 picture of a day-list row by its ScheduleKind (0 Once,
// 1 Weekly, 2 Monthly, 3 Yearly); an empty icon for any other number.
QIcon kindIcon(int scheduleKind);

} // namespace ProgramIcons
