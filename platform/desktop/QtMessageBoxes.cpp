/*
 * Shows a modal message box and reports which button ended it. The two helpers translate the
 * caller's icon and button set into Qt's values; show() then picks an owner window, blocks in
 * exec() until the box closes, and translates the button back into an Answer.
 */
#include "platform/desktop/QtMessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QMessageBox::Icon toQtIcon(MessageBoxes::Icon icon) {
    switch (icon) {
    case MessageBoxes::Icon::Stop:
        return QMessageBox::Critical;
    case MessageBoxes::Icon::Exclamation:
        return QMessageBox::Warning;
    case MessageBoxes::Icon::Information:
        return QMessageBox::Information;
    case MessageBoxes::Icon::Question:
        return QMessageBox::Question;
    case MessageBoxes::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQtButtons(MessageBoxes::Buttons buttons) {
    switch (buttons) {
    case MessageBoxes::Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageBoxes::Buttons::YesNo:
    // Both yes/no sets get the same buttons; show() sets them apart through the default button.
    case MessageBoxes::Buttons::YesNoDefaultNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageBoxes::Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageBoxes::Buttons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

} // namespace

MessageBoxes::Answer QtMessageBoxes::show(const QString& text, Icon icon, Buttons buttons,
                                          const QString& title) {
    // Without a window of its own, a box stands over the dialog or window in
    // use, so it never opens behind a modal dialog.
    QWidget* owner = m_parent;
    if (!owner)
        owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    QMessageBox box(toQtIcon(icon), title, text, toQtButtons(buttons), owner);
    // This has to follow construction, because a standard button can become the default only once
    // the box contains it.
    if (buttons == Buttons::YesNoDefaultNo)
        box.setDefaultButton(QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    // Ok is the only other button toQtButtons() ever adds, so it needs no case of its own.
    default:
        return Answer::Ok;
    }
}
