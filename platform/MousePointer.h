#pragma once

// The program-wide mouse pointer.
class MousePointer {
public:
    enum class Shape { Default, ArrowHourglass };

    virtual ~MousePointer() = default;
    virtual void set(Shape shape) = 0;
    virtual Shape current() const = 0;
};
