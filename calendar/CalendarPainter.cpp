/*
 * Draws the calendar on an off-screen surface and copies the result to the screen. FullPaint
 * clears the surface, draws the header and labels, calls DrawDayNames, then fills the grid of 6 by
 * 7 cells and copies everything at once; RepaintChangedDays redraws two cells and copies each by
 * itself. Both work on a private copy of the scene's day font, which applyDayOverrides switches
 * between plain and overridden looks from day to day. The surface keeps its font and text colour
 * from one step to the next, so each step relies on what was selected before it.
 */
#include "calendar/CalendarPainter.h"

#include "calendar/CalendarDate.h"
#include "calendar/OffScreenDC.h"

namespace {

constexpr ColorRef kGrey = GdiColor::rgb(128, 128, 128);

} // namespace

// Brings the working font to the look of one day: state -1 turns the attribute on, 1 turns it off,
// and 0 goes back to the noted value. If day 5 has bold state -1 and day 6 has 0 in a plain font,
// day 6 finds the font still bold and resets it. `work` must be the font object selected in the
// surface, because the surface's own font is what gets selected again.
void CalendarPainter::applyDayOverrides(OffScreenDC& surface, StdFont& work, int day, bool noteBold,
                                        bool noteItalic) const {
    bool reselect = false;
    // A day outside 1 to 31 counts as having no override, which also keeps the index inside the 32
    // entries.
    const int bold = day >= 1 && day <= 31 ? m_scene.dayBoldState[static_cast<size_t>(day)] : 0;
    if (bold != 0) {
        work.setBold(bold == -1);
        reselect = true;
    } else if (work.bold() != noteBold) {
        work.setBold(noteBold);
        reselect = true;
    }
    const int italic = day >= 1 && day <= 31 ? m_scene.dayItalicState[static_cast<size_t>(day)] : 0;
    if (italic != 0) {
        work.setItalic(italic == -1);
        reselect = true;
    } else if (work.italic() != noteItalic) {
        work.setItalic(noteItalic);
        reselect = true;
    }
    if (reselect)
        surface.setFont(surface.Font());
}

void CalendarPainter::FullPaint(OffScreenDC& surface) const {
    const MonthGrid& grid = m_scene.grid;
    // The day font is drawn through a working copy, so overrides of single
    // days never touch the host's font object.
    const auto dayFont = std::make_shared<StdFont>(*m_scene.dayFont);
    const bool noteBold = dayFont->bold();
    const bool noteItalic = dayFont->italic();

    // Labels are drawn in the day-name colour.
    surface.setTextColor(m_scene.dayNameColor);
    // The grid is six week rows below the day-name band: a band ending at 40 with cells 20 high
    // gives 160.
    const int gridBottom = grid.DayNameRect().bottom + 6 * grid.CellHeight();
    surface.FillRect(0, 0, m_scene.size.width(), m_scene.size.height(), m_scene.backColor,
                     QString(), 0);
    // This fill reaches one pixel past the header's right edge and the grid's bottom; whatever the
    // later boxes leave uncovered stays visible as lines.
    surface.FillRect(0, 0, grid.HeaderRect().right + 1, gridBottom + 1, 0, QString(), 0);

    const QRect& bar = m_scene.headerBar;
    surface.Draw3DRect(bar.x(), bar.y(), bar.width(), bar.height(), QString(), 0, Raised);
    if (const auto& month = m_scene.monthLabel) {
        surface.setFont(month->font);
        surface.Draw3DRect(month->box.x(), month->box.y(), month->box.width() - 1,
                           month->box.height(), month->text, 0, Sunken);
    }
    if (const auto& year = m_scene.yearLabel) {
        surface.setFont(year->font);
        surface.Draw3DRect(year->box.x(), year->box.y(), year->box.width(), year->box.height(),
                           year->text, 0, Sunken);
    }
    DrawDayNames(surface);

    // Must follow DrawDayNames, which puts the font back but leaves its own text colour selected.
    surface.setTextColor(kGrey);
    surface.setFont(dayFont);
    const int cellWidth = grid.CellWidth();
    const int cellHeight = grid.CellHeight();
    const MonthGrid::Rect gridRect = grid.GridRect();
    if (!grid.hasMonth()) {
        for (int row = 0; row < 6; ++row)
            for (int column = 0; column < 7; ++column)
                surface.Draw3DRect(column * cellWidth + gridRect.left,
                                   row * cellHeight + gridRect.top, cellWidth, cellHeight,
                                   QString(), 0, Raised);
    } else {
        enum class Phase { Previous, Shown, Next };
        Phase phase = Phase::Previous;
        // The range first..last holds the days still to draw in the current phase. With 29 to 31
        // leading, three grey cells are drawn, then first is 32 and the shown month starts at 1.
        // If the leading range is empty, the first cell is already day 1.
        auto [first, last] = grid.LeadingDays(grid.month(), grid.year());
        for (int row = 0; row < 6; ++row) {
            for (int column = 0; column < 7; ++column) {
                if (first > last) {
                    if (phase == Phase::Previous) {
                        phase = Phase::Shown;
                        surface.setTextColor(m_scene.dayColor);
                        first = 1;
                        last = CalendarDate::DaysInMonth(grid.month(), grid.year());
                    } else {
                        phase = Phase::Next;
                        surface.setTextColor(kGrey);
                        first = 1;
                        // An upper end that the 42 cells can't reach, so no further change of
                        // phase happens.
                        last = 100;
                        // The last shown day may have left its override in the working font, and
                        // the days that follow don't pass through applyDayOverrides.
                        if (dayFont->bold() != noteBold || dayFont->italic() != noteItalic) {
                            dayFont->setBold(noteBold);
                            dayFont->setItalic(noteItalic);
                            surface.setFont(dayFont);
                        }
                    }
                }
                if (phase == Phase::Shown)
                    applyDayOverrides(surface, *dayFont, first, noteBold, noteItalic);
                // The phase is tested too, since a grey cell of a neighbouring month can carry the
                // same number.
                const bool selected = phase == Phase::Shown && first == m_scene.day;
                surface.Draw3DRect(column * cellWidth + gridRect.left,
                                   row * cellHeight + gridRect.top, cellWidth, cellHeight,
                                   QString::number(first), 0, selected ? Selected : Raised);
                ++first;
            }
        }
    }
    surface.BlastToScreen(0, 0, -1, -1);
}

void CalendarPainter::DrawDayNames(OffScreenDC& surface) const {
    const MonthGrid& grid = m_scene.grid;
    const MonthGrid::Rect band = grid.DayNameRect();
    const auto keptFont = surface.Font();
    surface.setFont(m_scene.dayNameFont);
    surface.FillRect(band.left, band.top, band.right - band.left, band.bottom - band.top, 0,
                     QString(), 0);
    // Leaves one pixel of the filled band above and below the boxes: a band from 20 to 40 gives
    // top 21 and height 18.
    const int top = band.top + 1;
    const int height = band.bottom - 1 - top;
    const int start = grid.startOfWeek();
    // Weekdays count from 1 for Sunday; a start outside 1 to 7, such as 0, takes the system's
    // first day.
    int k = start >= 1 && start <= 7 ? start : CalendarDate::systemFirstDayOfWeek();
    surface.setTextColor(m_scene.dayNameColor);
    for (int i = 0; i < 7; ++i) {
        const QString caption =
            k - 1 < m_scene.dayNames.size() ? m_scene.dayNames.at(k - 1) : QString();
        surface.Draw3DRect(i * grid.CellWidth() + band.left, top, grid.CellWidth(), height, caption,
                           0, Raised);
        // Wraps from 7 to 1, so a start of 2 runs 2, 3, 4, 5, 6, 7, 1.
        k = k % 7 + 1;
    }
    if (keptFont)
        surface.setFont(keptFont);
}

void CalendarPainter::RepaintChangedDays(OffScreenDC& surface,
                                         const std::array<int, 2>& changedDays) const {
    const MonthGrid& grid = m_scene.grid;
    const auto dayFont = std::make_shared<StdFont>(*m_scene.dayFont);
    const bool noteBold = dayFont->bold();
    const bool noteItalic = dayFont->italic();
    surface.setFont(dayFont);
    surface.setTextColor(m_scene.dayColor);
    // The position in the array decides the look: entry 0 is drawn raised, entry 1 selected. The
    // working font carries over from the first cell to the second, so each needs its own call to
    // applyDayOverrides.
    for (size_t i = 0; i < changedDays.size(); ++i) {
        const int day = changedDays[i];
        const QRect cell = grid.cellRect(day);
        if (cell.isEmpty())
            continue;
        applyDayOverrides(surface, *dayFont, day, noteBold, noteItalic);
        surface.Draw3DRect(cell.x(), cell.y(), grid.CellWidth(), grid.CellHeight(),
                           QString::number(day), 0, i == 0 ? Raised : Selected);
        surface.BlastToScreen(cell.x(), cell.y(), cell.width(), cell.height());
    }
}
