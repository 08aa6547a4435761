#pragma once

#include <QPixmap>
#include <QSize>

// The Setting dialog's picture: a pager receiving a page, drawn with the
// painter so it scales with the screen and needs no image file.
namespace PagerPicture {

// The picture at the given size in device-independent pixels, for a screen
// with the given device pixel ratio.
QPixmap draw(QSize size, qreal devicePixelRatio = 1.0);

} // namespace PagerPicture
