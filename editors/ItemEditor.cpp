#include "editors/ItemEditor.h"

#include "ProgramIdentity.h"
#include "editors/RecipientPicker.h"
#include "editors/TimeKeyFilter.h"
#include "platform/MessageBoxes.h"
#include "platform/TimeOfDay.h"
#include "platform/desktop/KeyHandlers.h"
#include "platform/gdi/StdFont.h"
#include "platform/host/Twips.h"
#include "schedule/MessageAlphabet.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <utility>

namespace {

// The form's margin to the right and bottom of its controls, in twips.
constexpr int FormMargin = 90;

// A focus change that the user made inside the dialog; switching to another
// window or opening a menu leaves the box without leaving it.
bool leftInsideDialog(const QFocusEvent* event) {
    return event->reason() != Qt::ActiveWindowFocusReason &&
           event->reason() != Qt::PopupFocusReason;
}

} // namespace

ItemEditor::ItemEditor(QWidget* owner, ItemEditorInputs inputs, bool emptyTimeAllowed)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      m_inputs(std::move(inputs)), m_emptyTimeAllowed(emptyTimeAllowed) {
    setFont(StdFont().toQFont());

    // Created in tab order; the dialogs put their own controls between.
    m_txtTime = new QLineEdit(this);
    m_txtTime->setObjectName(QStringLiteral("txtTime"));
    m_txtMessage = new QLineEdit(this);
    m_txtMessage->setObjectName(QStringLiteral("txtMessage"));
    m_cmdOK = new QPushButton(tr("OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdCancel = new QPushButton(tr("Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_Label1 = new QLabel(tr("Time"), this);
    m_Label1->setObjectName(QStringLiteral("Label1"));
    m_Label2 = new QLabel(tr("Message"), this);
    m_Label2->setObjectName(QStringLiteral("Label2"));

    // The labels name their boxes for assistive tools.
    m_Label1->setBuddy(m_txtTime);
    m_Label2->setBuddy(m_txtMessage);

    KeyHandlers::install(
        m_txtTime, [this](int& keyCode, Qt::KeyboardModifiers) { enterKeyDown(keyCode); },
        TimeKeyFilter::KeyPress);
    KeyHandlers::install(
        m_txtMessage, [this](int& keyCode, Qt::KeyboardModifiers) { enterKeyDown(keyCode); },
        [this](int& keyAscii) { messageKeyPress(keyAscii); });
    m_txtTime->installEventFilter(this);
    m_txtMessage->installEventFilter(this);

    connect(m_cmdCancel, &QPushButton::clicked, this, &ItemEditor::reject);
}

void ItemEditor::setVisible(bool visible) {
    QDialog::setVisible(visible);
    // Neither button is the dialog's default (a dialog makes its first
    // button the default when shown): Enter in the boxes and options only
    // moves on, while a button that has the focus is pressed by Enter or
    // the space bar.
    m_cmdOK->setDefault(false);
    m_cmdCancel->setDefault(false);
}

void ItemEditor::placeTimeAndMessage(int timeTop, int messageTop) {
    m_txtTime->setGeometry(Twips::rect(960, timeTop, 1215, 285));
    m_txtMessage->setGeometry(Twips::rect(960, messageTop, 3495, 285));
    // Labels are sized to their text.
    m_Label1->move(Twips::toPixels(120), Twips::toPixels(timeTop));
    m_Label1->adjustSize();
    m_Label2->move(Twips::toPixels(120), Twips::toPixels(messageTop));
    m_Label2->adjustSize();
}

void ItemEditor::placeButtons(int top) {
    for (auto [button, left] : {std::pair{m_cmdOK, 2640}, std::pair{m_cmdCancel, 3600}}) {
        button->setGeometry(Twips::rect(left, top, 855, 375));
    }
}

void ItemEditor::fixClientSize(int width, int height) {
    QSize size(Twips::toPixels(width), Twips::toPixels(height));
    const int margin = Twips::toPixels(FormMargin);
    const QRect used = childrenRect();
    size = size.expandedTo(QSize(used.right() + 1 + margin, used.bottom() + 1 + margin));
    setFixedSize(size);
}

void ItemEditor::enterMovesOn(QWidget* control) {
    KeyHandlers::install(control,
                         [this](int& keyCode, Qt::KeyboardModifiers) { enterKeyDown(keyCode); });
}

void ItemEditor::addRecipientPicker(const QStringList& chosen) {
    m_chosen = chosen;
    if (!m_inputs.Recipients.isEmpty()) {
        m_lsvTo = new RecipientPicker(m_inputs.Recipients, chosen, this);
        m_lsvTo->setObjectName(QStringLiteral("lsvTo"));
        m_lblTo = new QLabel(tr("To"), this);
        m_lblTo->setObjectName(QStringLiteral("lblTo"));
        m_lblTo->setBuddy(m_lsvTo);
        m_lsvTo->setAccessibleName(tr("To"));
        enterMovesOn(m_lsvTo);
        connect(m_lsvTo, &RecipientPicker::chosenChanged, this, &ItemEditor::recipientsChanged);
    }
    recipientsChanged();
}

int ItemEditor::placeRecipientPicker(int top) {
    if (!m_lsvTo)
        return 0;
    constexpr int Height = 1095; // four entries in the desktop's font
    constexpr int Gap = 120;
    m_lsvTo->setGeometry(Twips::rect(960, top, 3495, Height));
    m_lblTo->move(Twips::toPixels(120), Twips::toPixels(top));
    m_lblTo->adjustSize();
    return Height + Gap;
}

QString ItemEditor::chosenRecipients() const {
    return Recipients::fieldOf(m_lsvTo ? m_lsvTo->names() : m_chosen);
}

void ItemEditor::recipientsChanged() {
    const QStringList names = m_lsvTo ? m_lsvTo->names() : m_chosen;
    const bool wasText = m_asText;
    m_asText = Recipients::allText(m_inputs.Recipients, names);
    m_textChannels =
        m_asText ? Recipients::channelsOf(m_inputs.Recipients, names) : QList<DeliveryChannel>{};
    if (!wasText || m_asText)
        return;
    // Back to tones: the message as the alphabet would have let it be typed.
    const QString text = m_txtMessage->text();
    QString kept;
    for (const QChar c : text)
        if (const int key = MessageAlphabet::filterKey(c.unicode()); key != 0)
            kept.append(QChar(static_cast<char16_t>(key)));
    if (kept != text)
        m_txtMessage->setText(kept);
}

void ItemEditor::messageKeyPress(int& keyAscii) {
    if (!m_asText) {
        MessageAlphabet::KeyPress(keyAscii);
        return;
    }
    if (keyAscii == KeyHandlers::Backspace)
        return;
    if (keyAscii <= 0 || keyAscii > 0xFFFF ||
        !Recipients::textProblem(QString(QChar(static_cast<char16_t>(keyAscii))), m_textChannels)
             .isEmpty())
        keyAscii = 0;
}

QString ItemEditor::textRefusal() const {
    if (!m_asText)
        return {};
    const QString problem = Recipients::textProblem(m_txtMessage->text(), m_textChannels);
    if (problem.isEmpty())
        return {};
    return tr("The Message cannot be sent: %1.").arg(problem);
}

void ItemEditor::enterKeyDown(int& keyCode) {
    if (keyCode != KeyHandlers::Enter)
        return;
    keyCode = 0;
    moveOn();
}

void ItemEditor::moveOn() {
    focusNextPrevChild(true);
}

bool ItemEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_txtTime || watched == m_txtMessage)
            static_cast<QLineEdit*>(watched)->setSelection(0, 1000);
    } else if (event->type() == QEvent::FocusOut &&
               leftInsideDialog(static_cast<QFocusEvent*>(event)) && isVisible()) {
        if (watched == m_txtTime)
            timeLeft(static_cast<QFocusEvent*>(event)->reason());
        else if (watched == m_txtMessage)
            messageLeft();
    }
    return QDialog::eventFilter(watched, event);
}

void ItemEditor::timeLeft(Qt::FocusReason reason) {
    if (const auto time = TimeOfDay::normalise(m_txtTime->text()))
        m_txtTime->setText(*time);
    else if (!(m_emptyTimeAllowed && m_txtTime->text().isEmpty()))
        m_timeCheckPending = true;
    if (!m_timeCheckPending)
        return;
    QTimer::singleShot(0, this, [this, reason] {
        // A mouse press on Cancel takes the focus before the click: the user
        // is leaving the dialog, so the check waits (OK still makes it).
        const bool cancelling =
            reason == Qt::MouseFocusReason && QApplication::focusWidget() == m_cmdCancel;
        if (m_timeCheckPending && isVisible() && !cancelling)
            checkTime();
    });
}

bool ItemEditor::checkTime() {
    m_timeCheckPending = false;
    const QString text = m_txtTime->text();
    if (const auto time = TimeOfDay::normalise(text)) {
        if (*time != text)
            m_txtTime->setText(*time);
        return true;
    }
    if (m_emptyTimeAllowed && text.isEmpty())
        return true;
    refuse(tr("Invalid Time!"), m_txtTime);
    return false;
}

bool ItemEditor::okChecksPass() {
    if (m_timeCheckPending && !checkTime())
        return false;
    if (m_txtTime->text().isEmpty()) {
        refuse(tr("Time cannot be blank."), m_txtTime);
        return false;
    }
    if (m_txtMessage->text().isEmpty()) {
        refuse(tr("Message cannot be blank."), m_txtMessage);
        return false;
    }
    // Pasted text passes no typing filter: what the chosen channels cannot
    // carry is named before anything is written.
    if (const QString refused = textRefusal(); !refused.isEmpty()) {
        m_inputs.Boxes.show(refused, MessageBoxes::Icon::Exclamation, MessageBoxes::Buttons::Ok,
                            ProgramIdentity::Title);
        activateWindow();
        m_txtMessage->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Only a time of day written "hh:mm" is ever stored.
    return checkTime();
}

void ItemEditor::refuse(const QString& text, QWidget* focus) {
    m_inputs.Boxes.show(text, MessageBoxes::Icon::Information, MessageBoxes::Buttons::Ok,
                        ProgramIdentity::Title);
    // Nothing activates the dialog again once the box has gone.
    activateWindow();
    focus->setFocus(Qt::OtherFocusReason);
}

bool ItemEditor::stored(const EditOutcome& outcome) {
    if (outcome.done())
        return true;
    m_inputs.Boxes.show(tr("The item could not be saved:\n") + outcome.failure,
                        MessageBoxes::Icon::Stop, MessageBoxes::Buttons::Ok,
                        ProgramIdentity::Title);
    activateWindow();
    m_cmdOK->setFocus(Qt::OtherFocusReason);
    return false;
}

void ItemEditor::reject() {
    m_timeCheckPending = false;
    QDialog::reject();
}
