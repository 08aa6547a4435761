#include "editors/PagerPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace PagerPicture {

QPixmap draw(QSize size, qreal devicePixelRatio) {
    QPixmap picture(size * devicePixelRatio);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(QColor(0xE8, 0xEE, 0xF4));

    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    // Everything is laid out on a 160 x 120 grid and scaled to the size asked for.
    const qreal scale = std::min(w / 160.0, h / 120.0);
    painter.translate((w - 160 * scale) / 2, (h - 120 * scale) / 2);
    painter.scale(scale, scale);

    // Radio waves reaching the pager from the upper right.
    painter.setPen(QPen(QColor(0x3A, 0x7B, 0xC8), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        const qreal r = 10 + 9 * i;
        painter.drawArc(QRectF(140 - r, 18 - r, 2 * r, 2 * r), 180 * 16, 90 * 16);
    }

    // The belt clip behind the body.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x30, 0x34, 0x3A));
    painter.drawRoundedRect(QRectF(54, 92, 52, 18), 4, 4);

    // The body.
    QLinearGradient body(0, 34, 0, 104);
    body.setColorAt(0, QColor(0x5A, 0x63, 0x70));
    body.setColorAt(1, QColor(0x2B, 0x30, 0x37));
    painter.setBrush(body);
    painter.setPen(QPen(QColor(0x1C, 0x1F, 0x24), 1.5));
    painter.drawRoundedRect(QRectF(14, 34, 132, 68), 14, 14);

    // The display with a received message.
    painter.setPen(QPen(QColor(0x1C, 0x1F, 0x24), 1));
    painter.setBrush(QColor(0x9C, 0xC2, 0x8E));
    const QRectF display(26, 44, 108, 30);
    painter.drawRoundedRect(display, 4, 4);
    painter.setPen(QColor(0x1E, 0x33, 0x1A));
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(15);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(display, Qt::AlignCenter, QStringLiteral("HI 5 A"));

    // Three buttons under the display.
    painter.setPen(QPen(QColor(0x1C, 0x1F, 0x24), 1));
    const QColor buttons[] = {QColor(0xC8, 0x4B, 0x3A), QColor(0xD9, 0xDD, 0xE2),
                              QColor(0xD9, 0xDD, 0xE2)};
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(buttons[i]);
        painter.drawRoundedRect(QRectF(40 + 30 * i, 80, 20, 12), 5, 5);
    }

    // The antenna stub on the top edge.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2B, 0x30, 0x37));
    painter.drawRoundedRect(QRectF(116, 26, 12, 10), 2, 2);
    return picture;
}

} // namespace PagerPicture
