#include "OffScreenDC.h"

#include "platform/gdi/SystemColors.h"

OffScreenDC::~OffScreenDC() = default;

ColorRef OffScreenDC::BackColor() const {
    return m_memDC ? m_memDC->bkColor() : 0;
}

void OffScreenDC::setBackColor(ColorRef rgbNew) {
    if (m_memDC)
        m_memDC->setBkColor(rgbNew);
}

ColorRef OffScreenDC::TextColor() const {
    return m_memDC ? m_memDC->textColor() : 0;
}

void OffScreenDC::setTextColor(ColorRef rgbNew) {
    if (m_memDC)
        m_memDC->setTextColor(rgbNew);
}

void OffScreenDC::setFont(std::shared_ptr<StdFont> NewFont) {
    m_currentFont = std::move(NewFont);
    if (!m_memDC)
        return;
    if (!m_currentFont) {
        if (m_fontAssigned)
            m_memDC->selectFont(m_oldFont);
        return;
    }
    const QFont previous = m_memDC->selectFont(m_currentFont->toQFont());
    if (!m_fontAssigned) {
        m_oldFont = previous;
        m_fontAssigned = true;
    }
}

void OffScreenDC::Initialize(DrawingContext* CtlHdc, int CtlWidth, int CtlHeight) {
    m_ctlDC = CtlHdc;
    m_surfaceWidth = CtlWidth;
    m_surfaceHeight = CtlHeight;
    m_fontAssigned = false;
    m_memDC.reset();
    if (!CtlHdc)
        return;
    m_memDC = DrawingContext::createCompatible(*CtlHdc, CtlWidth, CtlHeight);
    if (m_currentFont)
        setFont(m_currentFont);
}

void OffScreenDC::FillRect(int nLeft, int nTop, int nWidth, int nHeight, ColorRef rgbColor,
                           const QString& sCaption, int CaptionAlign) {
    if (!m_memDC)
        return;
    m_memDC->setBkColor(rgbColor);
    int x = 0;
    int y = 0;
    if (!sCaption.isEmpty()) {
        const QSize extent = m_memDC->textExtent(sCaption);
        const int w = extent.width();
        const int h = extent.height();
        if (CaptionAlign >= 0 && CaptionAlign <= 8) {
            switch (CaptionAlign % 3) {
            case 0:
                x = nLeft + (nWidth - w) / 2;
                break;
            case 1:
                x = nLeft + 3;
                break;
            default:
                x = nLeft + nWidth - w - 3;
                break;
            }
            switch (CaptionAlign / 3) {
            case 0:
                y = nTop + (nHeight - h) / 2;
                break;
            case 1:
                y = nTop + 3;
                break;
            default:
                y = nTop + nHeight - h - 3;
                break;
            }
        }
    }
    m_memDC->textOutOpaqueClipped(x, y, QRect(nLeft, nTop, nWidth, nHeight), sCaption);
}

void OffScreenDC::Draw3DRect(int nLeft, int nTop, int nWidth, int nHeight, const QString& sCaption,
                             int CaptionAlign, int Appearance) {
    if (m_threeDFaceColor == 0) {
        m_threeDFaceColor = SystemColors::getSysColor(GdiColor::ButtonFace);
        m_threeDHighlightColor = SystemColors::getSysColor(GdiColor::ButtonHighlight);
        m_threeDShadowColor = SystemColors::getSysColor(GdiColor::ButtonShadow);
    }
    ColorRef outer = 0;
    ColorRef inner = 0;
    switch (Appearance) {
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
    FillRect(nLeft, nTop, nWidth, nHeight, outer, QString(), 0);
    FillRect(nLeft, nTop, nWidth - 1, nHeight - 1, inner, QString(), 0);
    FillRect(nLeft + 1, nTop + 1, nWidth - 2, nHeight - 2, m_threeDFaceColor, sCaption,
             CaptionAlign);
    if (Appearance == 3)
        InvertRect(nLeft + 1, nTop + 1, nWidth - 2, nHeight - 2);
}

void OffScreenDC::InvertRect(int nLeft, int nTop, int nWidth, int nHeight) {
    if (m_memDC)
        m_memDC->invertRect(QRect(nLeft, nTop, nWidth, nHeight));
}

void OffScreenDC::BlastToScreen(int Left, int Top, int Width, int Height) {
    if (!m_memDC || !m_ctlDC)
        return;
    const int w = Width == -1 ? m_surfaceWidth : Width;
    const int h = Height == -1 ? m_surfaceHeight : Height;
    DrawingContext::bitBlt(*m_ctlDC, Left, Top, w, h, *m_memDC, Left, Top);
}
