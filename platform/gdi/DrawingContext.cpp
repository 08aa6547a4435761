/*
 * Draws text, inverted areas and pixel blocks on a QImage that is either borrowed or owned by the
 * context. Colours and font are state: the setters return the old value so a caller can put it
 * back, and text drawing reads whatever is set at that moment. Text goes through QPainter, while
 * inverting works directly on 32-bit pixels, so the image needs such a format.
 */
#include "platform/gdi/DrawingContext.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

namespace {

// Flips the colour bits of one 32-bit pixel, leaving the alpha byte alone.
inline void invertPixel(QImage& image, int x, int y) {
    // No bounds check here: the caller must pass a point inside the image.
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    line[x] ^= 0x00FFFFFFu;
}

} // namespace

DrawingContext::DrawingContext(QImage* target) : m_image(target), m_font(QGuiApplication::font()) {}

// m_owned is declared before m_image and so is initialised first; swapping the two members would
// make m_image null here.
DrawingContext::DrawingContext(std::unique_ptr<QImage> owned)
    : m_owned(std::move(owned)), m_image(m_owned.get()), m_font(QGuiApplication::font()) {}

DrawingContext::~DrawingContext() = default;

std::unique_ptr<DrawingContext> DrawingContext::createCompatible(const DrawingContext& other,
                                                                 int width, int height) {
    const QImage::Format format =
        other.image().isNull() ? QImage::Format_RGB32 : other.image().format();
    // Negative sizes become 0, which gives a null image that the drawing methods skip.
    auto image = std::make_unique<QImage>(std::max(width, 0), std::max(height, 0), format);
    image->fill(Qt::black);
    // The constructor is private, so std::make_unique cannot be used.
    return std::unique_ptr<DrawingContext>(new DrawingContext(std::move(image)));
}

ColorRef DrawingContext::setBkColor(ColorRef color) {
    const ColorRef previous = m_bkColor;
    // Only the three colour bytes are kept: 0x02123456 is stored as 0x00123456.
    m_bkColor = color & 0x00FFFFFFu;
    return previous;
}

ColorRef DrawingContext::setTextColor(ColorRef color) {
    const ColorRef previous = m_textColor;
    m_textColor = color & 0x00FFFFFFu;
    return previous;
}

QFont DrawingContext::selectFont(const QFont& font) {
    QFont previous = m_font;
    m_font = font;
    return previous;
}

QSize DrawingContext::textExtent(const QString& text) const {
    const QFontMetrics metrics(m_font, m_image->isNull() ? nullptr : m_image);
    return {metrics.horizontalAdvance(text), metrics.height()};
}

void DrawingContext::textOutOpaqueClipped(int x, int y, const QRect& clip, const QString& text) {
    if (m_image->isNull() || clip.isEmpty())
        return;
    QPainter painter(m_image);
    painter.setClipRect(clip);
    painter.fillRect(clip, GdiColor::toQColor(m_bkColor));
    // Empty text still clears the clip area, since the fill comes first.
    if (text.isEmpty())
        return;
    painter.setFont(m_font);
    painter.setPen(GdiColor::toQColor(m_textColor));
    const QFontMetrics metrics(m_font, m_image);
    // drawText takes the baseline, not the top: with y = 10 and an ascent of 12 the baseline is at
    // 22.
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
}

void DrawingContext::invertRect(const QRect& rect) {
    const QRect area = rect.intersected(m_image->rect());
    if (area.isEmpty())
        return;
    // One scan line at a time: asking the image for a line costs more than
    // inverting the pixels on it.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_image->scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            line[x] ^= 0x00FFFFFFu;
    }
}

void DrawingContext::drawFocusRect(const QRect& rect) {
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const QRect bounds = m_image->rect();
    // Each border pixel is visited once, so corners are not inverted twice.
    auto dot = [&](int x, int y) {
        // The pattern depends on image coordinates, not on the rectangle's corner, so a second
        // call hits the same pixels and restores them.
        if (((x + y) & 1) == 0 && bounds.contains(x, y))
            invertPixel(*m_image, x, y);
    };
    for (int x = rect.left(); x <= rect.right(); ++x) {
        dot(x, rect.top());
        // In a rectangle one row high, top and bottom are the same row, and a second inversion
        // would undo the first.
        if (rect.bottom() != rect.top())
            dot(x, rect.bottom());
    }
    for (int y = rect.top() + 1; y < rect.bottom(); ++y) {
        dot(rect.left(), y);
        if (rect.right() != rect.left())
            dot(rect.right(), y);
    }
}

void DrawingContext::bitBlt(DrawingContext& dest, int x, int y, int w, int h,
                            const DrawingContext& source, int sx, int sy) {
    if (w <= 0 || h <= 0 || dest.m_image->isNull() || source.m_image->isNull())
        return;
    // Clip the block against both images.
    QRect from(sx, sy, w, h);
    from = from.intersected(source.m_image->rect());
    QRect to = from.translated(x - sx, y - sy).intersected(dest.m_image->rect());
    if (to.isEmpty())
        return;
    // Carry the destination's clipping back to the source. Copying 10 pixels from sx = 0 to x = -3
    // leaves columns 0 to 6 of the destination, which come from source columns 3 to 9.
    from = to.translated(sx - x, sy - y);
    // Equal 32-bit formats need no conversion, so rows are copied as they are.
    if (source.m_image->format() == dest.m_image->format() && source.m_image->depth() == 32) {
        for (int row = 0; row < to.height(); ++row) {
            const auto* in =
                reinterpret_cast<const QRgb*>(source.m_image->constScanLine(from.top() + row)) +
                from.left();
            auto* out = reinterpret_cast<QRgb*>(dest.m_image->scanLine(to.top() + row)) + to.left();
            std::copy(in, in + to.width(), out);
        }
        return;
    }
    QPainter painter(dest.m_image);
    // Source mode replaces the destination pixels instead of blending with them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(to.topLeft(), *source.m_image, from);
}
