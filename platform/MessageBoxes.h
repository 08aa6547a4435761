#pragma once

#include <QString>

// Modal message boxes. Production shows real dialogs; tests install a
// scripted stand-in that records what was shown and answers as told.
class MessageBoxes {
public:
    enum class Icon { None, Stop, Exclamation, Information, Question };
    // YesNoDefaultNo: Yes and No with No as the default button (Enter answers No),
    // for questions whose Yes destroys data.
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~MessageBoxes() = default;

    // Shows a modal box and returns the button the user chose.
    virtual Answer show(const QString& text, Icon icon, Buttons buttons, const QString& title) = 0;
};
