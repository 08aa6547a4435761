/*
 * Answers a control's questions about its surroundings from its parent widget, falling back to the
 * application's font and palette. Nothing is cached, so a changed parent or palette shows at the
 * next call.
 */
#include "platform/host/AmbientProperties.h"

#include <QApplication>
#include <QWidget>

const QWidget* AmbientProperties::container() const {
    return m_control ? m_control->parentWidget() : nullptr;
}

QFont AmbientProperties::font() const {
    const QWidget* parent = container();
    return parent ? parent->font() : QApplication::font();
}

QColor AmbientProperties::backColor() const {
    const QWidget* parent = container();
    if (!parent)
        return QApplication::palette().color(QPalette::Window);
    // The parent's own role is used, as it may paint its background with one other than Window.
    return parent->palette().color(parent->backgroundRole());
}

QColor AmbientProperties::foreColor() const {
    const QWidget* parent = container();
    if (!parent)
        return QApplication::palette().color(QPalette::WindowText);
    return parent->palette().color(parent->foregroundRole());
}

QString AmbientProperties::displayName() const {
    return m_control ? m_control->objectName() : QString();
}
