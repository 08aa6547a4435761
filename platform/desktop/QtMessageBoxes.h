#pragma once

#include "platform/MessageBoxes.h"

class QWidget;

// Message boxes shown as QMessageBox dialogs, modal over a parent window.
class QtMessageBoxes final : public MessageBoxes {
public:
    explicit QtMessageBoxes(QWidget* parent = nullptr) : m_parent(parent) {}

    void setParent(QWidget* parent) { m_parent = parent; }
    Answer show(const QString& text, Icon icon, Buttons buttons, const QString& title) override;

private:
    QWidget* m_parent; // the window the boxes are modal over; null: the one in use
};
