#pragma once

#include <QColor>
#include <QtGlobal>

// Colours as the drawing calls take them: 0x00BBGGRR, red in the lowest
// byte. A control's colour property may also name a system colour: the top
// bit set and the system colour's index in the low byte.
using ColorRef = quint32;
using OleColor = quint32;

namespace GdiColor {

constexpr ColorRef rgb(int red, int green, int blue) {
    return static_cast<ColorRef>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int red(ColorRef color) {
    return static_cast<int>(color & 0xFF);
}
constexpr int green(ColorRef color) {
    return static_cast<int>((color >> 8) & 0xFF);
}
constexpr int blue(ColorRef color) {
    return static_cast<int>((color >> 16) & 0xFF);
}

inline QColor toQColor(ColorRef color) {
    return QColor(red(color), green(color), blue(color));
}
inline ColorRef fromQColor(const QColor& color) {
    return rgb(color.red(), color.green(), color.blue());
}

// Same layout as a pixel of a QImage::Format_RGB32 image (0xffRRGGBB).
inline QRgb toQRgb(ColorRef color) {
    return qRgb(red(color), green(color), blue(color));
}
inline ColorRef fromQRgb(QRgb pixel) {
    return rgb(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

constexpr OleColor systemColor(int index) {
    return 0x80000000u | static_cast<OleColor>(index);
}

// System colour indexes the program uses.
constexpr int ButtonFace = 15;
constexpr int ButtonShadow = 16;
constexpr int ButtonHighlight = 20;

} // namespace GdiColor
