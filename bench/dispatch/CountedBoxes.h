#pragma once

#include "platform/MessageBoxes.h"

// Boxes a benchmark answers at once with OK, counted so that a run can tell
// a page that failed.
class CountedBoxes final : public MessageBoxes {
public:
    Answer show(const QString&, Icon, Buttons, const QString&) override {
        ++shown;
        return Answer::Ok;
    }
    int shown = 0;
};
