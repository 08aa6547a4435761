/*
 * Composes a picture on a memory context and copies it to the control's context. Initialize has to
 * come first: without a surface the drawing calls do nothing and the colour getters return 0.
 * Draw3DRect builds its bevel from FillRect calls and BlastToScreen delivers the result. A font
 * assigned before Initialize is remembered and selected once the surface exists.
 */
#include "calendar/OffScreenDC.h"

#include "platform/gdi/SystemColors.h"

OffScreenDC::~OffScreenDC() = default;

ColorRef OffScreenDC::BackColor() const {
    return m_memDC ? m_memDC->bkColor() : 0;
}

void OffScreenDC::setBackColor(ColorRef color) {
    if (m_memDC)
        m_memDC->setBkColor(color);
}

ColorRef OffScreenDC::TextColor() const {
    return m_memDC ? m_memDC->textColor() : 0;
}

void OffScreenDC::setTextColor(ColorRef color) {
    if (m_memDC)
        m_memDC->setTextColor(color);
}

void OffScreenDC::setFont(std::shared_ptr<StdFont> font) {
    m_currentFont = std::move(font);
    if (!m_memDC)
        return;
    // With no font given, the surface's own font is put back only if another one was selected
    // before; otherwise it is still in place.
    if (!m_currentFont) {
        if (m_fontAssigned)
            m_memDC->selectFont(m_oldFont);
        return;
    }
    const QFont previous = m_memDC->selectFont(m_currentFont->toQFont());
    // Only the first selection returns the surface's own font. Later ones return a font assigned
    // here, which must not overwrite m_oldFont.
    if (!m_fontAssigned) {
        m_oldFont = previous;
        m_fontAssigned = true;
    }
}

void OffScreenDC::Initialize(DrawingContext* controlContext, int width, int height) {
    m_ctlDC = controlContext;
    m_surfaceWidth = width;
    m_surfaceHeight = height;
    // The new surface brings its own font, so the one saved from the former surface no longer
    // counts. The flag must be cleared before setFont runs below.
    m_fontAssigned = false;
    m_memDC.reset();
    if (!controlContext)
        return;
    m_memDC = DrawingContext::createCompatible(*controlContext, width, height);
    if (m_currentFont)
        setFont(m_currentFont);
}

void OffScreenDC::FillRect(int left, int top, int width, int height, ColorRef color,
                           const QString& caption, int captionAlign) {
    if (!m_memDC)
        return;
    m_memDC->setBkColor(color);
    int x = 0;
    int y = 0;
    if (!caption.isEmpty()) {
        const QSize extent = m_memDC->textExtent(caption);
        const int w = extent.width();
        const int h = extent.height();
        // One number holds both directions: 5 gives 5 % 3 = 2 (right) and 5 / 3 = 1 (top), so the
        // text starts at left + width - w - 3, top + 3.
        if (captionAlign >= 0 && captionAlign <= 8) {
            switch (captionAlign % 3) {
            case 0:
                x = left + (width - w) / 2;
                break;
            case 1:
                x = left + 3;
                break;
            default:
                x = left + width - w - 3;
                break;
            }
            switch (captionAlign / 3) {
            case 0:
                y = top + (height - h) / 2;
                break;
            case 1:
                y = top + 3;
                break;
            default:
                y = top + height - h - 3;
                break;
            }
        }
    }
    // This one call does the filling as well as the text, so it must run for an empty caption too.
    m_memDC->textOutOpaqueClipped(x, y, QRect(left, top, width, height), caption);
}

void OffScreenDC::Draw3DRect(int left, int top, int width, int height, const QString& caption,
                             int captionAlign, int appearance) {
    // A face colour of 0 means not loaded yet. Once loaded, the colours stay for the life of this
    // object, even if the system colours change.
    if (m_threeDFaceColor == 0) {
        m_threeDFaceColor = SystemColors::getSysColor(GdiColor::ButtonFace);
        m_threeDHighlightColor = SystemColors::getSysColor(GdiColor::ButtonHighlight);
        m_threeDShadowColor = SystemColors::getSysColor(GdiColor::ButtonShadow);
    }
    ColorRef outer = 0;
    ColorRef inner = 0;
    switch (appearance) {
    case 0: // raised
        outer = m_threeDShadowColor;
        inner = m_threeDHighlightColor;
        break;
    case 1: // flat
        outer = m_threeDShadowColor;
        inner = m_threeDShadowColor;
        break;
    case 2: // sunken
        outer = m_threeDHighlightColor;
        inner = m_threeDShadowColor;
        break;
    case 3: // selected
        outer = m_threeDHighlightColor;
        inner = 0;
        break;
    default:
        break;
    }
    // Each fill covers part of the one before. For a cell 10 wide at 0, outer fills columns 0 to
    // 9, inner 0 to 8 and the face 1 to 8, which leaves inner visible at the left and top and
    // outer at the right and bottom.
    FillRect(left, top, width, height, outer, QString(), 0);
    FillRect(left, top, width - 1, height - 1, inner, QString(), 0);
    FillRect(left + 1, top + 1, width - 2, height - 2, m_threeDFaceColor, caption, captionAlign);
    // Comes after the caption is drawn so that text and face are inverted together, while the
    // bevel keeps its colours.
    if (appearance == 3)
        InvertRect(left + 1, top + 1, width - 2, height - 2);
}

void OffScreenDC::InvertRect(int left, int top, int width, int height) {
    if (m_memDC)
        m_memDC->invertRect(QRect(left, top, width, height));
}

void OffScreenDC::BlastToScreen(int left, int top, int width, int height) {
    if (!m_memDC || !m_ctlDC)
        return;
    const int w = width == -1 ? m_surfaceWidth : width;
    const int h = height == -1 ? m_surfaceHeight : height;
    DrawingContext::bitBlt(*m_ctlDC, left, top, w, h, *m_memDC, left, top);
}
