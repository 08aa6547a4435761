#pragma once

#include "platform/gdi/DrawingContext.h"
#include "platform/gdi/GdiColor.h"
#include "platform/gdi/StdFont.h"

#include <QString>
#include <memory>

// The off-screen surface one paint of the calendar is composed on: filled
// rectangles with captions, bevelled cells, inverted areas. The finished
// picture reaches the control's context in one block copy, so the control
// never shows a half-drawn frame. One object serves one paint; destroying it
// frees the surface.
class OffScreenDC {
public:
    OffScreenDC() = default;
    ~OffScreenDC();
    OffScreenDC(const OffScreenDC&) = delete;
    OffScreenDC& operator=(const OffScreenDC&) = delete;

    ColorRef BackColor() const;
    void setBackColor(ColorRef color);
    ColorRef TextColor() const;
    void setTextColor(ColorRef color);
    // The font object last assigned, or none.
    std::shared_ptr<StdFont> Font() const { return m_currentFont; }
    // Selects the font into the surface; none puts the surface's own font
    // back. The surface never changes or frees the font object.
    void setFont(std::shared_ptr<StdFont> font);

    // Cached button colours; 0 until the first Draw3DRect.
    ColorRef ThreeDFaceColor() const { return m_threeDFaceColor; }
    ColorRef ThreeDHighlightColor() const { return m_threeDHighlightColor; }
    ColorRef ThreeDShadowColor() const { return m_threeDShadowColor; }

    // Creates a surface of width x height pixels compatible with the
    // control's context `controlContext`, which is the target of
    // BlastToScreen and must outlive this object. A second call releases the
    // first surface.
    void Initialize(DrawingContext* controlContext, int width, int height);

    // Fills the rectangle with `color` (which stays the background colour)
    // and draws `caption` in it, placed by `captionAlign` (0 centred; remainder
    // by 3: 0 centre, 1 left, 2 right; quotient by 3: 0 middle, 1 top,
    // 2 bottom; other values put the text origin at (0, 0)), clipped to it.
    void FillRect(int left, int top, int width, int height, ColorRef color, const QString& caption,
                  int captionAlign);

    // A bevelled cell: `appearance` 0 raised, 1 flat, 2 sunken, 3 selected
    // (sunken with an inverted face), any other value a black frame.
    void Draw3DRect(int left, int top, int width, int height, const QString& caption,
                    int captionAlign, int appearance);

    void InvertRect(int left, int top, int width, int height);

    // Copies a rectangle of the surface to the same place on the control's
    // context; a width or height of -1 stands for the surface's size.
    void BlastToScreen(int left, int top, int width, int height);

    // The surface's drawing context, or null before Initialize.
    const DrawingContext* memDC() const { return m_memDC.get(); }

private:
    std::unique_ptr<DrawingContext> m_memDC; // the surface; empty before Initialize
    DrawingContext* m_ctlDC = nullptr;       // the control's context
    std::shared_ptr<StdFont> m_currentFont;  // font object last assigned
    QFont m_oldFont;                         // surface's own font, before the first assignment
    bool m_fontAssigned = false;             // m_oldFont holds the surface's own font
    int m_surfaceWidth = 0;
    int m_surfaceHeight = 0;
    ColorRef m_threeDFaceColor = 0;
    ColorRef m_threeDHighlightColor = 0;
    ColorRef m_threeDShadowColor = 0;
};
