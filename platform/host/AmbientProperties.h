#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

// What a control learns from the container it sits in: the container's font
// and colours, read from the parent widget each time they are asked for. A
// control without a parent gets the application's defaults.
class AmbientProperties {
public:
    explicit AmbientProperties(const QWidget* control) : m_control(control) {}

    QFont font() const;
    QColor backColor() const;    // the container's background
    QColor foreColor() const;    // the container's text colour
    QString displayName() const; // the control's name on its form

private:
    const QWidget* container() const;

    const QWidget* m_control; // the hosted control; may be null
};
