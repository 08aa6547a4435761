#pragma once

#include "platform/MousePointer.h"

// The pointer set for the whole application through Qt's override cursor.
class QtMousePointer final : public MousePointer {
public:
    ~QtMousePointer() override;

    void set(Shape shape) override;
    Shape current() const override { return m_shape; }

private:
    Shape m_shape = Shape::Default; // what set() last chose
};
