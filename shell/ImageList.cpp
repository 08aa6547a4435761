#include "shell/ImageList.h"

#ifdef TQ_HAVE_PROGRAM_ICONS
#include "resources/ProgramIcons.h"
#endif

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace {

#ifndef TQ_HAVE_PROGRAM_ICONS
constexpr int kSize = 16;

// A small page of a wall calendar with the kind's letter on it, the
// binding in the kind's colour, so the kinds tell apart also in grey.
QIcon calendarPage(QChar letter, const QColor& binding) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(64, 64, 64));
    painter.setBrush(Qt::white);
    painter.drawRect(1, 2, kSize - 3, kSize - 4);
    painter.fillRect(2, 3, kSize - 4, 3, binding);
    QFont font;
    font.setPixelSize(9);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(1, 6, kSize - 2, kSize - 7), Qt::AlignCenter, QString(letter));
    painter.end();
    return QIcon(pixmap);
}
#endif

} // namespace

#ifdef TQ_HAVE_PROGRAM_ICONS
// The program's drawn pictures of the kinds.
ImageList::ImageList()
    : m_pictures{ProgramIcons::kindIcon(1), ProgramIcons::kindIcon(2), ProgramIcons::kindIcon(3)} {}
#else
ImageList::ImageList()
    : m_pictures{calendarPage(u'W', QColor(0, 112, 192)), calendarPage(u'M', QColor(0, 150, 60)),
                 calendarPage(u'Y', QColor(200, 40, 40))} {}
#endif

QIcon ImageList::picture(int index) const {
    if (index < 1 || index > count())
        return {};
    return m_pictures.at(std::size_t(index - 1));
}

QString ImageList::key(int index) {
    switch (index) {
    case 1:
        return QStringLiteral("Weekly");
    case 2:
        return QStringLiteral("Monthly");
    case 3:
        return QStringLiteral("Yearly");
    default:
        return {};
    }
}
