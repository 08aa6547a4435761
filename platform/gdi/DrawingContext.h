#pragma once

#include "platform/gdi/GdiColor.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>

// A drawing context over a QImage with the state and operations of the
// classic 2-D drawing interface the calendar was designed for: a background
// colour (used to fill behind text), a text colour and a selected font.
// Either it draws on an image owned elsewhere (a control's screen) or it is a
// memory context that owns its image.
class DrawingContext {
public:
    // A context drawing on `target`, which must outlive it. The image should
    // be QImage::Format_RGB32.
    explicit DrawingContext(QImage* target);
    ~DrawingContext();
    DrawingContext(const DrawingContext&) = delete;
    DrawingContext& operator=(const DrawingContext&) = delete;

    // A memory context with its own image of the given size, in the pixel
    // format of `other`. The pixels are undefined (black) until drawn.
    static std::unique_ptr<DrawingContext> createCompatible(const DrawingContext& other, int width,
                                                            int height);

    QImage& image() { return *m_image; }
    const QImage& image() const { return *m_image; }
    int width() const { return m_image->width(); }
    int height() const { return m_image->height(); }

    ColorRef bkColor() const { return m_bkColor; }
    ColorRef setBkColor(ColorRef color); // returns the previous colour
    ColorRef textColor() const { return m_textColor; }
    ColorRef setTextColor(ColorRef color); // returns the previous colour
    const QFont& font() const { return m_font; }
    QFont selectFont(const QFont& font); // returns the previously selected font

    // Width and height of `text` in the selected font.
    QSize textExtent(const QString& text) const;

    // Fills `clip` with the background colour, then draws `text` with its
    // top-left corner at (x, y) in the text colour, clipped to `clip`.
    void textOutOpaqueClipped(int x, int y, const QRect& clip, const QString& text);

    // Inverts every pixel of `rect` (clipped to the image).
    void invertRect(const QRect& rect);

    // The dotted focus outline: inverts every other pixel along the border
    // of `rect`, so drawing it a second time removes it.
    void drawFocusRect(const QRect& rect);

    // Copies the w x h block at (sx, sy) of `source` to (x, y) of `dest`.
    static void bitBlt(DrawingContext& dest, int x, int y, int w, int h,
                       const DrawingContext& source, int sx, int sy);

private:
    DrawingContext(std::unique_ptr<QImage> owned);

    std::unique_ptr<QImage> m_owned; // the memory context's own image, else empty
    QImage* m_image;                 // where drawing goes
    ColorRef m_bkColor = GdiColor::rgb(255, 255, 255);
    ColorRef m_textColor = 0;
    QFont m_font; // selected font; the application font until one is selected
};
