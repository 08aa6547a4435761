#pragma once

#include "platform/MousePointer.h"

// The mouse pointer of a program run from a terminal: there is none to
// change, so the shape is only remembered.
class TerminalMousePointer final : public MousePointer {
public:
    void set(Shape shape) override { m_shape = shape; }
    Shape current() const override { return m_shape; }

private:
    Shape m_shape = Shape::Default;
};
