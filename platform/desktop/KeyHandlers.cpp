/*
 * Filters one control's key presses through two callbacks that may swallow or change them. A press
 * goes first to handleKeyDown, and handleKeyPress looks for a typed character only if that did not
 * swallow it. A changed character is sent to the control as a new key event in place of the
 * original.
 */
#include "platform/desktop/KeyHandlers.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

KeyHandlers* KeyHandlers::install(QWidget* control, KeyDown keyDown, KeyPress keyPress) {
    // The control becomes the QObject parent and deletes the handlers, so the caller must not.
    return new KeyHandlers(control, std::move(keyDown), std::move(keyPress));
}

KeyHandlers::KeyHandlers(QWidget* control, KeyDown keyDown, KeyPress keyPress)
    : QObject(control), m_keyDown(std::move(keyDown)), m_keyPress(std::move(keyPress)) {
    control->installEventFilter(this);
}

bool KeyHandlers::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || m_retyping)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (handleKeyDown(key))
        return true;
    return handleKeyPress(static_cast<QWidget*>(watched), key);
}

bool KeyHandlers::handleKeyDown(QKeyEvent* event) {
    if (!m_keyDown)
        return false;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    int code = enter ? Enter : event->key();
    m_keyDown(code, event->modifiers());
    // Only zero matters here; changing the code to another key still leaves the original press to
    // the control.
    return code == 0;
}

bool KeyHandlers::handleKeyPress(QWidget* control, QKeyEvent* event) {
    if (!m_keyPress || event->modifiers().testFlag(Qt::ControlModifier))
        return false;
    const QString text = event->text();
    int ascii = 0;
    if (event->key() == Qt::Key_Backspace)
        ascii = Backspace;
    else if (text.size() == 1 && text.at(0).isPrint())
        ascii = text.at(0).unicode();
    else
        return false;

    const int typed = ascii;
    m_keyPress(ascii);
    if (ascii == typed)
        return false;
    if (ascii == 0)
        return true;

    // Deliver the replacement as if it had been typed.
    const QChar replacement{static_cast<char16_t>(ascii)};
    QKeyEvent retyped(QEvent::KeyPress, ascii == Backspace ? Qt::Key_Backspace : 0,
                      event->modifiers(), ascii == Backspace ? QString() : QString(replacement));
    // sendEvent runs this filter again before it returns; without the flag the replacement would
    // go through both handlers too.
    m_retyping = true;
    QCoreApplication::sendEvent(control, &retyped);
    m_retyping = false;
    return true;
}
