#pragma once

#include "schedule/EditOutcome.h"

#include "editors/ItemEditorInputs.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class RecipientPicker;

// What the New Item and Edit Item dialogs share: the time and message boxes
// with their labels, OK and Cancel, and the boxes' behaviour.
//
// - Entering a box selects its text (start 0, length 1000).
// - Enter in a box (and in any control a dialog registers) is swallowed and
//   moves the focus on as Tab would; it never carries out OK.
// - The time box takes only the time characters (TimeKeyFilter), the
//   message box only the message alphabet (MessageAlphabet::KeyPress).
// - With recipients set up, a "To" choice names whom the item pages. When
//   every page of the choice goes as text, the message box keeps small
//   letters and takes what those channels carry; back to the default
//   recipient or a tone recipient, the message is put through the message
//   alphabet again.
// - Leaving the time box writes a valid time as "hh:mm"; a text that is
//   not a time of day gets "Invalid Time!" and the focus back. The box is
//   checked after the focus has settled (a box shown inside a focus change
//   upsets the order of focus events), and OK settles a check still due
//   first, so "Invalid Time!" is shown once and no invalid time is written.
class ItemEditor : public QDialog {
    Q_OBJECT

protected:
    // emptyTimeAllowed: leaving an empty time box is not an error.
    ItemEditor(QWidget* owner, ItemEditorInputs inputs, bool emptyTimeAllowed);

    // Places the shared controls; positions in twips.
    void placeTimeAndMessage(int timeTop, int messageTop);
    void placeButtons(int top);
    // A fixed client area of the given size in twips, grown where the
    // controls need more room.
    void fixClientSize(int width, int height);

    // Enter in the control moves the focus on.
    void enterMovesOn(QWidget* control);

    // The "To" choice, with `chosen` ticked, when the book holds any
    // recipient or group; nothing otherwise. Its label is "To".
    void addRecipientPicker(const QStringList& chosen);
    // Places the choice at `top` (twips); the height it takes there in
    // twips with the gap below it, 0 without a choice.
    int placeRecipientPicker(int top);
    // The names the item pages, as its record's third field keeps them.
    QString chosenRecipients() const;

    // OK's checks before anything is written, in this order: a time check
    // still due, a blank time, a blank message, an invalid time. Each
    // failure shows its box, puts the focus on the box at fault and
    // returns false.
    bool okChecksPass();
    // Whether the edit reached the day file; when it did not, a stop box
    // names the file and the reason and the dialog stays open.
    bool stored(const EditOutcome& outcome);

    // Leaving the message box (after the focus has moved).
    virtual void messageLeft() {}

    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    void setVisible(bool visible) override;

public Q_SLOTS:
    // Cancel and Esc: closes without writing; a time check still due is dropped.
    void reject() override;

protected:
    ItemEditorInputs m_inputs;
    QLineEdit* m_txtTime;
    QLineEdit* m_txtMessage;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
    QLabel* m_Label1;                   // "Time"
    QLabel* m_Label2;                   // "Message"
    RecipientPicker* m_lsvTo = nullptr; // "To"; none without recipients
    QLabel* m_lblTo = nullptr;

private:
    void moveOn();
    void timeLeft(Qt::FocusReason reason);
    // Shows "Invalid Time!" and returns the focus to the time box when its
    // text is not acceptable; true when it is.
    bool checkTime();
    void refuse(const QString& text, QWidget* focus);
    // The KeyDown handler of every control that Enter moves on from.
    void enterKeyDown(int& keyCode);
    // The message box's KeyPress: the message alphabet, or in text the
    // characters the chosen channels carry, small letters kept.
    void messageKeyPress(int& keyAscii);
    void recipientsChanged();
    // Why the message cannot go to the chosen recipients as text, or empty.
    QString textRefusal() const;

    bool m_emptyTimeAllowed;               // the New Item dialog lets an empty time box go
    bool m_timeCheckPending = false;       // the time box was left and awaits its check
    QStringList m_chosen;                  // the names chosen when there is no "To" choice
    bool m_asText = false;                 // every chosen recipient takes text
    QList<DeliveryChannel> m_textChannels; // their channels, while m_asText
};
