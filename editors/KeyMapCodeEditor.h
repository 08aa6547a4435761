#pragma once

#include <QLineEdit>

class MessageBoxes;
class QTreeWidget;

// The in-place editor of the key map's codes: a borderless box laid over the
// Code cell of the list's selected row. A code key typed on the list (a digit,
// "#", "*" or Backspace) opens it; Enter or leaving it commits the code to its
// row, Esc closes it with the row unchanged, and an emptied box is refused
// with a box and stays open. No other key reaches the list, so the list's
// type-ahead search never runs.
//
// The editor is a child of the dialog (created after the list, so it lies
// above it) and follows its row when the list scrolls or a column is resized.
class KeyMapCodeEditor : public QLineEdit {
    Q_OBJECT

public:
    KeyMapCodeEditor(QTreeWidget* list, MessageBoxes& boxes, QWidget* dialog);

    // Opens the box over the Code cell of the selected row: Backspace (or any
    // other key code up to 32) shows the row's current Code, a code character
    // shows that character alone.
    void open(int KeyAscii);

    // The box was left empty and its refusal is still to be shown: the
    // dialog's buttons do nothing meanwhile.
    bool refusalDue() const { return m_blankCodePending; }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void list_KeyPress(int& KeyAscii);
    void txtCode_KeyDown(int& KeyCode);
    void txtCode_KeyPress(int& KeyAscii);
    void txtCode_LostFocus();
    void refuseBlankCode();
    void placeOver(int row);
    int selectedRow() const;

    QTreeWidget* m_list;
    MessageBoxes& m_boxes;
    int m_codeRow = 0;               // the row being edited (1-based)
    bool m_blankCodePending = false; // the box was left empty; its refusal is due
};
