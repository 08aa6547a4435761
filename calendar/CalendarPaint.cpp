// The month calendar's painting: the control draws itself into its backing
// image, its screen, and paintEvent shows that image. Areas marked invalid
// are drawn at the next paint, by CalendarPainter in full or, after a change
// of day within the shown month, only the two changed cells; the focus
// outline is drawn over the selected cell while the grid has the focus.
#include "calendar/Calendar.h"

#include "calendar/OffScreenDC.h"
#include "platform/gdi/SystemColors.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QToolButton>

void Calendar::Refresh() {
    invalidateRect(rect());
}

void Calendar::invalidateRect(const QRect& area) {
    if (area.isEmpty())
        return;
    m_invalid += area;
    update(area);
}

void Calendar::updateWindow() {
    if (!isVisible() || m_screen.isNull()) {
        // Nothing can be shown now; the next paint draws the whole control.
        m_pendingCellRepaint = false;
        m_invalid = QRegion(rect());
        return;
    }
    if (m_invalid.isEmpty()) {
        m_pendingCellRepaint = false; // no cell to redraw (the grid has no room)
        return;
    }
    const QRegion painted = m_invalid;
    // A full paint renews the whole screen, the painted month and year labels
    // of the header included, so the whole window shows it; otherwise only
    // the marked areas changed.
    const bool whole = runPaint();
    repaint(whole ? QRegion(rect()) : painted);
}

bool Calendar::runPaint() {
    if (m_screen.isNull() || !m_screenDC)
        return false;
    if (m_pendingCellRepaint) {
        // The partial path redraws the two changed cells only; anything else
        // marked meanwhile needs the whole control.
        const QRegion cells =
            QRegion(m_grid.cellRect(m_changedDays[0])) + m_grid.cellRect(m_changedDays[1]);
        if (!(m_invalid - cells).isEmpty())
            m_pendingCellRepaint = false;
    }
    m_invalid = QRegion();
    try {
        OffScreenDC surface;
        surface.Initialize(m_screenDC.get(), width(), height());
        const CalendarPainter painter(paintScene());
        if (m_pendingCellRepaint) {
            painter.RepaintChangedDays(surface, m_changedDays);
            if (focusOnGrid())
                drawFocus();
            m_pendingCellRepaint = false;
            return false;
        }
        painter.FullPaint(surface);
        if (focusOnGrid())
            drawFocus();
    } catch (const std::exception&) {
        // A failed paint leaves the screen as it is.
    }
    return true;
}

CalendarPainter::Scene Calendar::paintScene() const {
    CalendarPainter::Scene scene;
    scene.size = size();
    scene.grid = m_grid;
    scene.day = m_day;
    scene.dayFont = fontOrBase(m_dayFont);
    scene.dayNameFont = fontOrBase(m_dayNameFont);
    scene.dayColor = translated(m_dayColor);
    scene.dayNameColor = translated(m_dayNameColor);
    scene.backColor = ambientBackColor();
    scene.dayNames = m_dayNames;
    scene.dayBoldState = m_dayBoldState;
    scene.dayItalicState = m_dayItalicState;

    const Rect header = m_grid.HeaderRect();
    if (m_showIterrationButtons) {
        const int left = m_btnPrev->width() + header.left;
        scene.headerBar =
            QRect(left, header.top, m_btnNext->x() - left, header.bottom - header.top);
    } else {
        scene.headerBar =
            QRect(header.left, header.top, header.right - header.left, header.bottom - header.top);
    }
    if (m_monthReadOnly && m_headerFits)
        scene.monthLabel =
            CalendarPainter::Label{m_cbxMonth->geometry(), StdFont::fromQFont(m_cbxMonth->font()),
                                   m_cbxMonth->currentText()};
    if (m_yearReadOnly && m_headerFits)
        scene.yearLabel = CalendarPainter::Label{
            m_txtYear->geometry(), StdFont::fromQFont(m_txtYear->font()), m_txtYear->text()};
    return scene;
}

std::shared_ptr<StdFont> Calendar::fontOrBase(const std::shared_ptr<StdFont>& font) const {
    return font ? font : StdFont::fromQFont(this->font());
}

ColorRef Calendar::translated(OleColor color) const {
    return SystemColors::translateColor(color).value_or(0);
}

ColorRef Calendar::ambientBackColor() const {
    const QWidget* container = parentWidget() ? parentWidget() : this;
    return GdiColor::fromQColor(container->palette().color(QPalette::Window));
}

bool Calendar::focusOnGrid() const {
    return m_ctlFocus->hasFocus();
}

void Calendar::drawFocus() {
    if (!m_screenDC)
        return;
    const QRect area(QPoint(m_focusRect.left, m_focusRect.top),
                     QPoint(m_focusRect.right - 1, m_focusRect.bottom - 1));
    m_screenDC->drawFocusRect(area);
    update(area);
}

void Calendar::paintEvent(QPaintEvent* event) {
    if (!m_invalid.isEmpty() && runPaint()) {
        // The whole screen was renewed: show the parts outside this event too.
        const QRegion rest = QRegion(rect()) - event->region();
        if (!rest.isEmpty())
            update(rest);
    }
    QPainter painter(this);
    painter.drawImage(event->rect(), m_screen, event->rect());
}
