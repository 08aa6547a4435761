#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

// Key handlers of a control in the desktop's classic form: KeyDown sees
// every key with its modifiers, KeyPress every typed character as its code.
// Either handler may change the value it is given: 0 swallows the key, a
// different character code types that character instead.
//
// KeyPress sees printable characters and backspace (8). Keys that type
// nothing (arrows, Delete) and the editing shortcuts held with Ctrl are
// left to the control.
class KeyHandlers : public QObject {
    Q_OBJECT

public:
    using KeyDown = std::function<void(int& keyCode, Qt::KeyboardModifiers modifiers)>;
    using KeyPress = std::function<void(int& keyAscii)>;

    // Installs the handlers on the control; they live as long as it does.
    static KeyHandlers* install(QWidget* control, KeyDown keyDown, KeyPress keyPress = {});

    static constexpr int Backspace = 8;
    static constexpr int Enter = 13; // KeyDown code of Return and Enter

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyHandlers(QWidget* control, KeyDown keyDown, KeyPress keyPress);
    bool handleKeyDown(QKeyEvent* event);
    bool handleKeyPress(QWidget* control, QKeyEvent* event);

    KeyDown m_keyDown;
    KeyPress m_keyPress;
    bool m_retyping = false; // the replacement character is being delivered
};
