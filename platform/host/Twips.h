#pragma once

#include <QRect>
#include <cmath>

// Form positions and sizes are given in twips: 15 twips make one pixel at
// 96 DPI. Qt scales device-independent pixels for high-DPI screens itself.
namespace Twips {

inline int toPixels(int twips) {
    return int(std::lround(twips / 15.0));
}

// A rectangle given as left, top, width and height in twips.
inline QRect rect(int left, int top, int width, int height) {
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

} // namespace Twips
