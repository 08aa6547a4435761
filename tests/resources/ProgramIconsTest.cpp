/*
 * Checks that the program's icons exist in the expected sizes, hold a real drawing and differ from
 * each other, and that the SVG file is well formed. Pictures are judged by their count of painted
 * pixels, not against stored images, so a redrawn icon still passes.
 */
#include "resources/ProgramIcons.h"

#include <QFile>
#include <QImage>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// Pixels that are not fully transparent: a drawn picture, not an empty image.
int paintedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return count;
}

TEST(ProgramIcons, TheProgramIconIsDrawnInEveryThemeSize) {
    const QIcon icon = ProgramIcons::programIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    for (const int side : {16, 32, 48}) {
        // Asked separately because pixmap would scale a larger picture down and so hide a missing
        // size.
        EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
        const QImage image = icon.pixmap(QSize(side, side)).toImage();
        EXPECT_EQ(image.size(), QSize(side, side));
        // The pager body fills about half of the square.
        EXPECT_GT(paintedPixels(image), side * side / 3) << side;
        // For side 16 the two bounds ask for more than 85 (256 / 3) and fewer than 256 painted
        // pixels.
        EXPECT_LT(paintedPixels(image), side * side) << "corners stay transparent, " << side;
    }
}

TEST(ProgramIcons, EachKindHasAPictureOfItsOwn) {
    QList<QImage> pictures;
    for (int kind = 0; kind <= 3; ++kind) {
        const QIcon icon = ProgramIcons::kindIcon(kind);
        ASSERT_FALSE(icon.isNull()) << kind;
        // QImage compares unequal when formats differ, so one common format is needed for the
        // comparison to be about pixels.
        const QImage image =
            icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(image.size(), QSize(16, 16));
        EXPECT_GT(paintedPixels(image), 100) << kind;
        for (const QImage& earlier : pictures)
            EXPECT_NE(image, earlier) << kind;
        pictures.append(image);
    }
    // -1 and 4 lie just outside the valid kinds 0 to 3.
    EXPECT_TRUE(ProgramIcons::kindIcon(-1).isNull());
    EXPECT_TRUE(ProgramIcons::kindIcon(4).isNull());
}

TEST(ProgramIcons, TheScalableIconIsAnSvgOfTheSamePicture) {
    QFile file(QStringLiteral(TQ_DRAWN_ICONS_DIR "/tamsel-quorvane.svg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    int shapes = 0;
    QString viewBox;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("svg"))
            viewBox = xml.attributes().value(QLatin1String("viewBox")).toString();
        else if (xml.name() != QLatin1String("title"))
            ++shapes;
    }
    // The loop also ends at a syntax error, so the counts mean something only after this check.
    EXPECT_FALSE(xml.hasError()) << qPrintable(xml.errorString());
    EXPECT_EQ(viewBox, "0 0 48 48");
    EXPECT_GE(shapes, 8);
}

} // namespace
