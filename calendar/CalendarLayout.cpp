// The month calendar's layout: the bands and cells of the grid for the
// control's size, the month buttons, month list and year box in the header
// band, and the year box's width for a four-digit year in its font. A new
// size, font or style places everything again.
#include "calendar/Calendar.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>

namespace {

constexpr int kButtonSize = 17;       // month buttons, square
constexpr int kYearBoxWidth = 33;     // year box, at least
constexpr int kLineEditTextInset = 2; // a line edit's gap between its contents and the text

} // namespace

QSize Calendar::sizeHint() const {
    constexpr int cellWidth = 28;
    constexpr int cellHeight = 20;
    const Rect grid = m_grid.GridRect();
    return {2 * grid.left + 7 * cellWidth, grid.top + 6 * cellHeight + 1};
}

void Calendar::creationLayout() {
    const int comboHeight = m_cbxMonth->sizeHint().height();
    m_grid.placeBands(comboHeight, QFontMetrics(font()).height());

    const Rect header = m_grid.HeaderRect();
    const int bandHeight = header.bottom - header.top;
    m_btnPrev->setGeometry(header.left, header.top, kButtonSize, bandHeight);
    m_btnNext->setGeometry(m_btnNext->x(), header.top, kButtonSize, bandHeight);
    m_cbxMonth->setGeometry(m_btnPrev->width() + header.left + 2, header.top + 2,
                            m_cbxMonth->width(), comboHeight);
    m_txtYear->setGeometry(m_txtYear->x(), header.top + 2, yearBoxWidth(), comboHeight);
}

int Calendar::yearBoxWidth() const {
    // The widest four-digit year, the column the box keeps for its cursor,
    // its insets and text margins, and the frame the style draws around them.
    const QMargins margins = m_txtYear->textMargins();
    const QSize text(QFontMetrics(m_txtYear->font()).horizontalAdvance(QStringLiteral("8888")) + 1 +
                         2 * kLineEditTextInset + margins.left() + margins.right(),
                     m_txtYear->height());
    QStyleOptionFrame option;
    option.initFrom(m_txtYear);
    option.lineWidth =
        m_txtYear->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, m_txtYear);
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QSize box =
        m_txtYear->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, m_txtYear);
    return std::max(kYearBoxWidth, box.width());
}

void Calendar::ResizeLayout() {
    m_grid.resize(width(), height());
    const Rect header = m_grid.HeaderRect();
    m_btnNext->move(header.right - m_btnNext->width(), m_btnNext->y());

    const int headerWidth = header.right - header.left;
    if (m_showIterrationButtons &&
        m_btnPrev->width() + m_btnNext->width() + m_txtYear->width() + 10 >= headerWidth) {
        m_headerFits = false;
        m_cbxMonth->hide();
        m_txtYear->hide();
    } else {
        m_headerFits = true;
        m_cbxMonth->setVisible(!m_monthReadOnly);
        m_txtYear->setVisible(!m_yearReadOnly);
        int monthLeft = 0;
        int yearLeft = 0;
        if (m_showIterrationButtons) {
            monthLeft = m_btnPrev->width() + header.left + 2;
            yearLeft = m_btnNext->x() - m_txtYear->width() - 2;
        } else {
            monthLeft = header.left + 2;
            yearLeft = header.right - m_txtYear->width() - 2;
        }
        m_txtYear->move(yearLeft, m_txtYear->y());
        m_cbxMonth->setGeometry(monthLeft, m_cbxMonth->y(), std::max(yearLeft - monthLeft, 0),
                                m_cbxMonth->height());
    }
    // The focus outline follows its cell to the new size (it stays empty
    // until the first set-date step).
    const bool hasFocusRect = m_focusRect.right != 0 || m_focusRect.bottom != 0;
    if (hasFocusRect && !m_grid.cellRect(m_day).isNull())
        m_focusRect = m_grid.focusRect(m_day);
    Refresh();
}

void Calendar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_screen = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    m_screen.fill(GdiColor::toQColor(ambientBackColor()));
    m_screenDC = std::make_unique<DrawingContext>(&m_screen);
    ResizeLayout();
}

void Calendar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::PaletteChange:
        Refresh();
        break;
    case QEvent::FontChange:
    case QEvent::StyleChange:
        // The year box keeps room for a four-digit year in the new font.
        m_txtYear->resize(yearBoxWidth(), m_txtYear->height());
        ResizeLayout();
        break;
    default:
        break;
    }
}
