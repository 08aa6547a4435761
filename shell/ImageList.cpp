#include "shell/ImageList.h"

#include "resources/ProgramIcons.h"

// The program's drawn pictures of the recurring kinds.
ImageList::ImageList()
    : m_pictures{ProgramIcons::kindIcon(1), ProgramIcons::kindIcon(2), ProgramIcons::kindIcon(3)} {}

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
