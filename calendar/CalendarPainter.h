#pragma once

#include "calendar/MonthGrid.h"
#include "platform/gdi/GdiColor.h"
#include "platform/gdi/StdFont.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

class OffScreenDC;

// Draws the calendar on an off-screen surface: the whole control (frame
// lines, header bar, painted month and year labels, day names and the six
// weeks of days), or only the two cells a day change within the shown month
// touches. It draws what a Scene describes and knows nothing of widgets; the
// control gathers the scene from its state for each paint.
class CalendarPainter {
public:
    // Looks of a painted box.
    enum Look { Raised = 0, Sunken = 2, Selected = 3 };

    // A month or year that is read-only, painted as a sunken label in the
    // place of its list or box.
    struct Label {
        QRect box;
        std::shared_ptr<StdFont> font;
        QString text;
    };

    // What one paint shows.
    struct Scene {
        QSize size; // the control's
        MonthGrid grid;
        int day = 0;                          // selected day of the shown month
        std::shared_ptr<StdFont> dayFont;     // never null; only copies of it are changed
        std::shared_ptr<StdFont> dayNameFont; // never null
        ColorRef dayColor = 0;                // plain colours, system colours translated
        ColorRef dayNameColor = 0;
        ColorRef backColor = 0;               // the container's background
        QStringList dayNames;                 // Sunday first
        std::array<int, 32> dayBoldState{};   // by day number; 0 follow font, -1 on, 1 off
        std::array<int, 32> dayItalicState{}; // likewise
        QRect headerBar;                      // the raised bar between the month buttons
        std::optional<Label> monthLabel;      // set while the month is read-only
        std::optional<Label> yearLabel;       // set while the year is read-only
    };

    explicit CalendarPainter(Scene scene) : m_scene(std::move(scene)) {}

    // Draws the whole control and copies the surface to the screen in one
    // block. The day overrides apply to the days of the shown month only.
    void FullPaint(OffScreenDC& surface) const;
    // The day-name row, in the surface's font left as it was.
    void DrawDayNames(OffScreenDC& surface) const;
    // Redraws the cells of the previous and the new selected day, in that
    // order, each copied to the screen on its own.
    void RepaintChangedDays(OffScreenDC& surface, const std::array<int, 2>& changedDays) const;

private:
    // Sets the bold and italic attributes of the working font `work` for
    // `day` (its override, or the noted attribute) and selects the font
    // again when one of them changed.
    void applyDayOverrides(OffScreenDC& surface, StdFont& work, int day, bool noteBold,
                           bool noteItalic) const;

    Scene m_scene;
};
