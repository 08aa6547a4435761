/*
 * Checks the drawing layer by its effect on pixels: the contexts paint into small in-memory
 * images, and the tests compare single pixels just inside and just outside the expected edge. The
 * colour tests compare indexed system colours with the application's palette, and the font tests
 * cover the link between bold and weight and the conversion to and from QFont.
 */
#include "tests/support/QtPrinters.h"
// Drawing contexts over images, system colours and the font object.
#include "platform/gdi/DrawingContext.h"
#include "platform/gdi/StdFont.h"
#include "platform/gdi/SystemColors.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

// Gives each pixel of the small images used here a different colour, so a copy that is off by one
// pixel cannot pass unnoticed.
QImage pattern(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 11 % 256, (x + y) % 256));
    return image;
}

} // namespace

TEST(DrawingContext, InvertTwiceRestoresAndIsClipped) {
    QImage image = pattern(20, 10);
    const QImage original = image.copy();
    DrawingContext dc(&image);
    // The rectangle spans x 15 to 24 and y 5 to 14, but the image ends at x 19 and y 9. Pixel (16,
    // 6) lies inside and (14, 6) just left of it.
    dc.invertRect(QRect(15, 5, 10, 10)); // partly outside
    // The mask leaves out the alpha byte, which inverting the colour does not flip in an RGB32
    // image.
    EXPECT_EQ(image.pixel(16, 6) & 0xFFFFFFu, ~original.pixel(16, 6) & 0xFFFFFFu);
    EXPECT_EQ(image.pixel(14, 6), original.pixel(14, 6));
    dc.invertRect(QRect(15, 5, 10, 10));
    EXPECT_TRUE(image == original);
}

TEST(DrawingContext, FocusRectangleDotsTheBorderAndUndoesItself) {
    QImage image = pattern(20, 20);
    const QImage original = image.copy();
    DrawingContext dc(&image);
    const QRect outline(3, 4, 9, 7);
    dc.drawFocusRect(outline);
    int changed = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            if (image.pixel(x, y) == original.pixel(x, y))
                continue;
            ++changed;
            // A border pixel lies in the outline but not in the same rectangle shrunk by one pixel
            // on each side.
            const bool border =
                outline.contains(x, y) && !outline.adjusted(1, 1, -1, -1).contains(x, y);
            EXPECT_TRUE(border) << x << "," << y;
            // The dots follow image coordinates, not the rectangle's corner: (3, 4) has the odd
            // sum 7 and stays untouched, while (4, 4) is dotted.
            EXPECT_EQ((x + y) % 2, 0) << x << "," << y; // every other pixel
        }
    // 9 + 9 + 5 + 5 border pixels, half of them dotted.
    EXPECT_EQ(changed, 14);
    dc.drawFocusRect(outline);
    EXPECT_TRUE(image == original);
}

TEST(DrawingContext, TextOutFillsTheClipWithTheBackground) {
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    DrawingContext dc(&image);
    // The setter returns the colour it replaces, here the white a new context starts with.
    EXPECT_EQ(dc.setBkColor(GdiColor::rgb(0, 0, 255)), GdiColor::rgb(255, 255, 255));
    // With an empty string only the background fill remains. The clip covers x 5 to 14 and y 5 to
    // 12, so (14, 12) is its last pixel and (15, 12) is already outside.
    dc.textOutOpaqueClipped(0, 0, QRect(5, 5, 10, 8), QString());
    EXPECT_EQ(GdiColor::fromQRgb(image.pixel(5, 5)), GdiColor::rgb(0, 0, 255));
    EXPECT_EQ(GdiColor::fromQRgb(image.pixel(14, 12)), GdiColor::rgb(0, 0, 255));
    EXPECT_EQ(GdiColor::fromQRgb(image.pixel(15, 12)), GdiColor::rgb(255, 255, 255));
    // Text drawn far outside the clip leaves everything outside it alone.
    dc.setTextColor(0);
    dc.textOutOpaqueClipped(-5, -5, QRect(20, 10, 5, 5), QStringLiteral("MMMMMMMM"));
    EXPECT_EQ(GdiColor::fromQRgb(image.pixel(19, 12)), GdiColor::rgb(255, 255, 255));
    EXPECT_EQ(GdiColor::fromQRgb(image.pixel(22, 12)), GdiColor::rgb(0, 0, 255));
}

TEST(DrawingContext, BlockCopyIsClippedToBothImages) {
    QImage source = pattern(10, 10);
    QImage target(8, 8, QImage::Format_RGB32);
    target.fill(Qt::black);
    DrawingContext from(&source);
    DrawingContext to(&target);
    // The 6 by 6 block starts at (5, 5) in an 8 by 8 target, so only 3 by 3 pixels fit. The last,
    // (7, 7), is two steps in and comes from (2 + 2, 3 + 2) in the source.
    DrawingContext::bitBlt(to, 5, 5, 6, 6, from, 2, 3);
    EXPECT_EQ(target.pixel(5, 5), source.pixel(2, 3));
    EXPECT_EQ(target.pixel(7, 7), source.pixel(4, 5));
    EXPECT_EQ(target.pixel(4, 5), qRgb(0, 0, 0));
    // Clipping at the top left must advance the source too: two rows and columns fall outside, so
    // target (0, 0) receives source (2, 2). The block ends at (1, 1), which leaves (2, 2) black.
    DrawingContext::bitBlt(to, -2, -2, 4, 4, from, 0, 0);
    EXPECT_EQ(target.pixel(0, 0), source.pixel(2, 2));
    EXPECT_EQ(target.pixel(1, 1), source.pixel(3, 3));
    EXPECT_EQ(target.pixel(2, 2), qRgb(0, 0, 0));

    auto memory = DrawingContext::createCompatible(to, 3, 2);
    EXPECT_EQ(memory->image().size(), QSize(3, 2));
    EXPECT_EQ(memory->image().format(), target.format());
}

TEST(SystemColors, TranslationOfColourValues) {
    const QPalette palette = QGuiApplication::palette();
    EXPECT_EQ(SystemColors::getSysColor(15), GdiColor::fromQColor(palette.color(QPalette::Button)));
    EXPECT_EQ(SystemColors::getSysColor(20), GdiColor::fromQColor(palette.color(QPalette::Light)));
    EXPECT_EQ(SystemColors::getSysColor(16), GdiColor::fromQColor(palette.color(QPalette::Dark)));
    EXPECT_EQ(SystemColors::translateColor(GdiColor::systemColor(15)),
              SystemColors::getSysColor(15));
    EXPECT_EQ(SystemColors::translateColor(GdiColor::systemColor(8)),
              GdiColor::fromQColor(palette.color(QPalette::Text)));
    EXPECT_EQ(SystemColors::translateColor(0x00123456u), 0x00123456u);
    // A top byte of 0x02 is accepted and removed, whereas 0x12 below is refused.
    EXPECT_EQ(SystemColors::translateColor(0x02123456u), 0x00123456u);
    EXPECT_FALSE(SystemColors::translateColor(GdiColor::systemColor(200)));
    EXPECT_FALSE(SystemColors::translateColor(0x12000000u));
    // An unknown index gives 0 here, while translateColor() above reports it by a result that
    // tests false.
    EXPECT_EQ(SystemColors::getSysColor(200), 0u);
    // Red sits in the lowest byte: 1 + (2 << 8) + (3 << 16) is 0x00030201.
    EXPECT_EQ(GdiColor::rgb(1, 2, 3), 0x00030201u);
}

// Bold is derived from the weight: 500 does not count as bold and 600 does. Setting bold writes
// 700 or 400, so an earlier weight such as 600 is not restored when bold is switched off.
TEST(StdFont, BoldAndWeightAreOneValue) {
    StdFont font;
    EXPECT_FALSE(font.bold());
    font.setBold(true);
    EXPECT_EQ(font.weight(), 700);
    font.setWeight(500);
    EXPECT_FALSE(font.bold());
    font.setWeight(600);
    EXPECT_TRUE(font.bold());
    font.setBold(false);
    EXPECT_EQ(font.weight(), 400);
}

TEST(StdFont, DesktopFontStandsInForMissingFamilies) {
    StdFont font;
    font.setSize(8.25);
    font.setItalic(true);
    font.setBold(true);
    const QFont qt = font.toQFont();
    EXPECT_TRUE(qt.italic());
    EXPECT_TRUE(qt.bold());
    // The fractional size has to survive, so it is read with pointSizeF(); pointSize() would give
    // a whole number.
    EXPECT_DOUBLE_EQ(qt.pointSizeF(), 8.25);
    // QFontInfo describes the font that was actually matched, not the one requested, so a family
    // name here means that a usable font was found.
    EXPECT_FALSE(QFontInfo(qt).family().isEmpty());

    const auto back = StdFont::fromQFont(qt);
    EXPECT_TRUE(back->bold());
    EXPECT_TRUE(back->italic());
    EXPECT_DOUBLE_EQ(back->size(), 8.25);
}
