/*
 * Draws into a 60 by 40 memory surface and reads single pixels back, so results are compared as
 * exact colours and bounding boxes. The fixture paints the surface white before each test, and the
 * tests then treat whatever is not white as ink. The screen image is a separate picture which only
 * the copy test inspects. The last two tests do without the fixture, because they need a surface
 * that was not initialised yet or one that is initialised twice.
 */
#include "tests/support/QtPrinters.h"
// The off-screen surface: fills, captions, bevelled cells, copies to the screen.
#include "calendar/OffScreenDC.h"
#include "platform/gdi/SystemColors.h"

#include <QFontInfo>
#include <gtest/gtest.h>

namespace {

constexpr ColorRef kWhite = GdiColor::rgb(255, 255, 255);
constexpr ColorRef kBlue = GdiColor::rgb(0, 0, 255);

class Surface : public ::testing::Test {
protected:
    Surface() : screen(60, 40, QImage::Format_RGB32), screenDC(&screen) {
        screen.fill(Qt::white);
        dc.Initialize(&screenDC, 60, 40);
        dc.FillRect(0, 0, 60, 40, kWhite, QString(), 0);
    }

    // Pixels arrive as QRgb and are converted, so that they compare directly with the ColorRef
    // values the drawing calls take.
    ColorRef at(int x, int y) const { return GdiColor::fromQRgb(dc.memDC()->image().pixel(x, y)); }

    // Bounding box of the pixels that are not `background`.
    QRect ink(ColorRef background) const {
        // Uniting a null QRect with a one-pixel rectangle gives that pixel, so the box grows from
        // the first ink found. With no ink at all it stays null, and isEmpty() is then true.
        QRect box;
        const QImage& image = dc.memDC()->image();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (GdiColor::fromQRgb(image.pixel(x, y)) != background)
                    box |= QRect(x, y, 1, 1);
        return box;
    }

    // Built in this order and destroyed in reverse: the image outlives the context that points at
    // it, and both outlive the surface initialised from them.
    QImage screen;
    DrawingContext screenDC;
    OffScreenDC dc;
};

ColorRef face() {
    return SystemColors::getSysColor(GdiColor::ButtonFace);
}
ColorRef highlight() {
    return SystemColors::getSysColor(GdiColor::ButtonHighlight);
}
ColorRef shadow() {
    return SystemColors::getSysColor(GdiColor::ButtonShadow);
}

} // namespace

TEST_F(Surface, FillWithoutCaptionFillsOnlyTheRectangle) {
    dc.FillRect(5, 6, 10, 4, kBlue, QString(), 0);
    EXPECT_EQ(dc.BackColor(), kBlue);
    EXPECT_EQ(ink(kWhite), QRect(5, 6, 10, 4));
    EXPECT_EQ(at(5, 6), kBlue);
    EXPECT_EQ(at(14, 9), kBlue);
}

TEST_F(Surface, CaptionPlacementFollowsTheAlignment) {
    const QString caption = QStringLiteral("Ab");
    const QSize extent = dc.memDC()->textExtent(caption);
    ASSERT_GT(extent.width(), 0);
    // The plain white fill wipes the caption of the previous case; otherwise the box would cover
    // both captions.
    auto inkFor = [&](int align) {
        dc.FillRect(0, 0, 60, 40, kWhite, QString(), 0);
        dc.FillRect(0, 0, 60, 40, kWhite, caption, align);
        return ink(kWhite);
    };
    // Alignment 4 is the reference, with its text 3 pixels in from the left and the top. The
    // offsets below subtract those 3 pixels. For a caption 20 wide, centreX is (60 - 20) / 2 - 3 =
    // 17 and rightX is 60 - 20 - 3 - 3 = 34.
    const QRect topLeft = inkFor(4);
    ASSERT_FALSE(topLeft.isEmpty());
    // Each alignment moves the same ink by the offsets its placement rule gives.
    const int centreX = (60 - extent.width()) / 2 - 3;
    const int rightX = 60 - extent.width() - 3 - 3;
    const int middleY = (40 - extent.height()) / 2 - 3;
    const int bottomY = 40 - extent.height() - 3 - 3;
    // The values 9 and -1 lie outside 0 to 8 and place the text at the corner itself without the
    // inset, hence -3 in both directions.
    const struct {
        int align, dx, dy;
    } cases[] = {{0, centreX, middleY}, {1, 0, middleY},      {2, rightX, middleY},
                 {3, centreX, 0},       {5, rightX, 0},       {6, centreX, bottomY},
                 {7, 0, bottomY},       {8, rightX, bottomY}, {9, -3, -3},
                 {-1, -3, -3}};
    for (const auto& c : cases)
        EXPECT_EQ(inkFor(c.align), topLeft.translated(c.dx, c.dy)) << c.align;
}

TEST_F(Surface, CaptionWiderThanItsRectangleIsClippedAtBothEnds) {
    dc.setTextColor(0);
    dc.FillRect(20, 10, 12, 20, kBlue, QStringLiteral("WWWWWWWWWW"), 0);
    // The caption is far wider than 12 pixels, so a box equal to the filled rectangle shows that
    // no text escaped it.
    const QRect box = ink(kWhite);
    EXPECT_EQ(box, QRect(20, 10, 12, 20));
    // Text (black-ish) reaches both edge columns.
    auto darkIn = [&](int x) {
        for (int y = 10; y < 30; ++y) {
            const ColorRef c = at(x, y);
            // The blue fill has a blue part of 255 and black text has 0; half way between them
            // still counts a smoothed glyph edge as text if it is dark enough.
            if (GdiColor::blue(c) < 128)
                return true;
        }
        return false;
    };
    // Columns 20 and 31 are the first and last of the 12. Text in both means that the centred
    // caption runs over on either side, not just on the right.
    EXPECT_TRUE(darkIn(20));
    EXPECT_TRUE(darkIn(31));
}

TEST_F(Surface, BevelledCellLooks) {
    // The fixture's fill does not touch the bevel colours: the face colour still reads 0 here and
    // holds the system colour after the first Draw3DRect.
    EXPECT_EQ(dc.ThreeDFaceColor(), 0u);
    dc.Draw3DRect(2, 3, 10, 10, QString(), 0, 0);
    EXPECT_EQ(dc.ThreeDFaceColor(), face());
    EXPECT_EQ(dc.ThreeDHighlightColor(), highlight());
    EXPECT_EQ(dc.ThreeDShadowColor(), shadow());
    EXPECT_EQ(dc.BackColor(), face());
    for (int i = 0; i <= 8; ++i) {
        EXPECT_EQ(at(2 + i, 3), highlight()) << i; // row 0, columns 0-8
        EXPECT_EQ(at(2, 3 + i), highlight()) << i; // column 0, rows 0-8
    }
    // The shadow lines run over all 10 pixels, the highlight lines over 9, so the corners (11, 3)
    // and (2, 12) belong to the shadow.
    for (int i = 0; i <= 9; ++i) {
        EXPECT_EQ(at(11, 3 + i), shadow()) << i; // column 9
        EXPECT_EQ(at(2 + i, 12), shadow()) << i; // row 9
    }
    // The shadow row and column alone span the whole cell, so this box comes out the same even
    // where the highlight colour is white.
    EXPECT_EQ(ink(kWhite), QRect(2, 3, 10, 10));
    // ASSERT stops at the first wrong pixel instead of reporting up to 64 of them.
    for (int y = 4; y <= 11; ++y)
        for (int x = 3; x <= 10; ++x)
            ASSERT_EQ(at(x, y), face());

    dc.Draw3DRect(20, 3, 10, 10, QString(), 0, 2); // sunken: colours swap
    EXPECT_EQ(at(20, 3), shadow());
    EXPECT_EQ(at(29, 5), highlight());
    EXPECT_EQ(at(22, 12), highlight());

    dc.Draw3DRect(40, 3, 10, 10, QString(), 0, 3); // selected
    EXPECT_EQ(at(40, 5), 0u);
    EXPECT_EQ(at(45, 3), 0u);
    EXPECT_EQ(at(49, 5), highlight());
    EXPECT_EQ(at(45, 12), highlight());
    // Selection inverts the inside of the cell: each colour channel becomes 255 minus itself, so
    // 200 would read 55.
    EXPECT_EQ(at(44, 7), face() ^ 0x00FFFFFFu);

    dc.Draw3DRect(2, 20, 10, 10, QString(), 0, 1); // flat
    EXPECT_EQ(at(2, 20), shadow());
    EXPECT_EQ(at(11, 25), shadow());
    dc.Draw3DRect(20, 20, 10, 10, QString(), 0, 7); // anything else: black frame
    EXPECT_EQ(at(20, 20), 0u);
    EXPECT_EQ(at(29, 25), 0u);
    EXPECT_EQ(at(25, 25), face());
}

TEST_F(Surface, SelectedCaptionIsInverted) {
    dc.setTextColor(0);
    dc.Draw3DRect(0, 0, 30, 30, QStringLiteral("88"), 0, 3);
    bool light = false; // the black caption shows light on the dark face
    // Pixels 1 to 28 leave out the frame, whose highlight lines at 29 could pass for light text.
    for (int y = 1; y < 29; ++y)
        for (int x = 1; x < 29; ++x)
            light = light || GdiColor::red(at(x, y)) > 200;
    EXPECT_TRUE(light);
}

TEST_F(Surface, FontAssignmentAndRestore) {
    const QFont own = dc.memDC()->font();
    auto big = std::make_shared<StdFont>();
    big->setSize(20);
    auto small = std::make_shared<StdFont>();
    small->setSize(6);
    dc.setFont(big);
    EXPECT_EQ(dc.Font(), big);
    EXPECT_EQ(dc.memDC()->font().pointSizeF(), 20);
    // The second font is set without a restore in between. If each assignment saved the font it
    // replaced, the null font below would bring back 20 points instead of the surface's own font.
    dc.setFont(small);
    EXPECT_EQ(dc.memDC()->font().pointSizeF(), 6);
    dc.setFont(nullptr); // the surface's own font comes back, not the first one's
    EXPECT_EQ(dc.memDC()->font(), own);
    EXPECT_EQ(big->size(), 20); // the objects are left alone
}

TEST_F(Surface, BlastCopiesTheWholeSurfaceOrOneRectangle) {
    dc.FillRect(0, 0, 60, 40, kBlue, QString(), 0);
    dc.BlastToScreen(10, 5, 4, 3);
    // The count of 4 * 3 = 12 together with the position check proves that exactly the asked
    // rectangle was copied.
    int blue = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            if (GdiColor::fromQRgb(screen.pixel(x, y)) == kBlue) {
                ++blue;
                EXPECT_TRUE(QRect(10, 5, 4, 3).contains(x, y));
            }
    EXPECT_EQ(blue, 12);
    // A width and height of -1 copy the whole surface; both corners read below lay outside the
    // first copy.
    dc.BlastToScreen(0, 0, -1, -1);
    EXPECT_EQ(GdiColor::fromQRgb(screen.pixel(59, 39)), kBlue);
    EXPECT_EQ(GdiColor::fromQRgb(screen.pixel(0, 0)), kBlue);
}

TEST(OffScreenDCLifetime, CallsBeforeInitializeDoNothing) {
    OffScreenDC dc;
    dc.FillRect(0, 0, 5, 5, kBlue, QStringLiteral("x"), 0);
    dc.Draw3DRect(0, 0, 5, 5, QString(), 0, 0);
    dc.InvertRect(0, 0, 5, 5);
    dc.BlastToScreen(0, 0, -1, -1);
    dc.setFont(std::make_shared<StdFont>());
    // No surface came into being, and the fill did not even record its colour: BackColor() would
    // be kBlue otherwise.
    EXPECT_EQ(dc.memDC(), nullptr);
    EXPECT_EQ(dc.BackColor(), 0u);
}

TEST(OffScreenDCLifetime, SecondInitializeReplacesTheSurface) {
    QImage screen(10, 10, QImage::Format_RGB32);
    DrawingContext screenDC(&screen);
    OffScreenDC dc;
    dc.Initialize(&screenDC, 10, 10);
    // The second size differs from the first, so a surface kept from the first call would show up
    // as 10 by 10.
    dc.Initialize(&screenDC, 4, 3);
    ASSERT_NE(dc.memDC(), nullptr);
    EXPECT_EQ(dc.memDC()->image().size(), QSize(4, 3));
}
