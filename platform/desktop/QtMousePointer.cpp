#include "platform/desktop/QtMousePointer.h"

#include <QApplication>
#include <QCursor>

QtMousePointer::~QtMousePointer() {
    set(Shape::Default);
}

void QtMousePointer::set(Shape shape) {
    if (shape == m_shape)
        return;
    // Exactly one override cursor is pushed while a shape other than the default is set.
    if (m_shape != Shape::Default)
        QApplication::restoreOverrideCursor();
    if (shape == Shape::ArrowHourglass)
        QApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    m_shape = shape;
}
