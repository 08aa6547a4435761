#include "editors/KeyMapCodeEditor.h"

#include "ProgramIdentity.h"
#include "platform/MessageBoxes.h"
#include "platform/desktop/KeyHandlers.h"
#include "schedule/MessageAlphabet.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Whether the key is one the key map's codes are made of: Backspace, "#",
// "*" or a digit.
bool isCodeKey(int KeyAscii) {
    return KeyAscii == KeyHandlers::Backspace || KeyAscii == '#' || KeyAscii == '*' ||
           (KeyAscii >= '0' && KeyAscii <= '9');
}

} // namespace

KeyMapCodeEditor::KeyMapCodeEditor(QTreeWidget* list, MessageBoxes& boxes, QWidget* dialog)
    : QLineEdit(dialog), m_list(list), m_boxes(boxes) {
    setObjectName(QStringLiteral("txtCode"));
    setFrame(false);
    setMaxLength(2);
    hide();
    setAccessibleName(tr("Code"));
    setAccessibleDescription(tr("Key code of the selected key map row"));

    KeyHandlers::install(
        m_list,
        [](int& KeyCode, Qt::KeyboardModifiers) {
            // Enter and Esc type characters too: swallowed like every other one.
            if (KeyCode == KeyHandlers::Enter || KeyCode == Qt::Key_Escape)
                KeyCode = 0;
        },
        [this](int& KeyAscii) { list_KeyPress(KeyAscii); });
    KeyHandlers::install(
        this, [this](int& KeyCode, Qt::KeyboardModifiers) { txtCode_KeyDown(KeyCode); },
        [this](int& KeyAscii) { txtCode_KeyPress(KeyAscii); });

    // The open box follows its row when the list scrolls or a column is resized.
    const auto followRow = [this] {
        if (isVisible())
            placeOver(m_codeRow);
    };
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, followRow);
    connect(m_list->horizontalScrollBar(), &QScrollBar::valueChanged, this, followRow);
    connect(m_list->header(), &QHeaderView::sectionResized, this, followRow);
}

void KeyMapCodeEditor::open(int KeyAscii) {
    const int number = selectedRow();
    if (number == 0)
        return;
    QTreeWidgetItem* row = m_list->topLevelItem(number - 1);
    if (KeyAscii >= 0 && KeyAscii <= 32)
        setText(row->text(1));
    else
        setText(QString(QChar(static_cast<char16_t>(KeyAscii))));
    deselect();
    setCursorPosition(int(text().size()));

    m_list->scrollToItem(row);
    placeOver(number);
    show();
    raise();
    setFocus();
}

// Lays the box over the Code cell of the row, in the dialog's coordinates.
// Only the part inside the list's rows shows, so a list scrolled while the
// box is open never shows it over the headers or beside the list.
void KeyMapCodeEditor::placeOver(int row) {
    if (row < 1 || row > m_list->topLevelItemCount())
        return;
    const QRect rowRect = m_list->visualItemRect(m_list->topLevelItem(row - 1));
    const QHeaderView* header = m_list->header();
    const QRect cell(header->sectionViewportPosition(1), rowRect.top(), header->sectionSize(1),
                     rowRect.height());
    const QRect shown = cell.intersected(m_list->viewport()->rect());
    setGeometry(QRect(m_list->viewport()->mapTo(parentWidget(), cell.topLeft()), cell.size()));
    if (shown == cell)
        clearMask();
    else if (shown.isEmpty())
        setMask(QRegion(-1, -1, 1, 1)); // nothing of the box inside the list
    else
        setMask(QRegion(shown.translated(-cell.topLeft())));
}

void KeyMapCodeEditor::focusOutEvent(QFocusEvent* event) {
    // Switching to another window or opening a menu does not leave the box.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible())
        txtCode_LostFocus();
    QLineEdit::focusOutEvent(event);
}

void KeyMapCodeEditor::list_KeyPress(int& KeyAscii) {
    if (isCodeKey(KeyAscii)) {
        m_codeRow = selectedRow();
        open(KeyAscii);
    }
    // No key reaches the list itself, so its type-ahead search never runs.
    KeyAscii = 0;
}

void KeyMapCodeEditor::txtCode_KeyDown(int& KeyCode) {
    if (KeyCode == KeyHandlers::Enter) {
        KeyCode = 0;
        m_list->setFocus();
    } else if (KeyCode == Qt::Key_Escape) {
        // A single blank commits nothing when the box closes.
        KeyCode = 0;
        setText(QStringLiteral(" "));
        m_list->setFocus();
    }
}

void KeyMapCodeEditor::txtCode_KeyPress(int& KeyAscii) {
    if (!isCodeKey(KeyAscii))
        KeyAscii = 0;
}

void KeyMapCodeEditor::txtCode_LostFocus() {
    if (text().isEmpty()) {
        // The refusal's box comes after the focus change has settled.
        if (!m_blankCodePending) {
            m_blankCodePending = true;
            QTimer::singleShot(0, this, &KeyMapCodeEditor::refuseBlankCode);
        }
        return;
    }
    const QString code = MessageAlphabet::withoutOuterBlanks(text());
    if (!code.isEmpty() && m_codeRow >= 1 && m_codeRow <= m_list->topLevelItemCount())
        m_list->topLevelItem(m_codeRow - 1)->setText(1, code);
    hide();
}

void KeyMapCodeEditor::refuseBlankCode() {
    m_boxes.show(tr("Key Code cannot be blank."), MessageBoxes::Icon::Information,
                 MessageBoxes::Buttons::Ok, ProgramIdentity::Title);
    m_blankCodePending = false;
    window()->activateWindow();
    setFocus();
}

int KeyMapCodeEditor::selectedRow() const {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return 0;
    return m_list->indexOfTopLevelItem(selected.first()) + 1;
}
