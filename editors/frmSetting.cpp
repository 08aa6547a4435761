#include "editors/frmSetting.h"

#include "ProgramIdentity.h"
#include "dispatch/PageSender.h"
#include "editors/KeyMapCodeEditor.h"
#include "editors/PagerPicture.h"
#include "editors/TestPage.h"
#include "platform/Help.h"
#include "platform/desktop/KeyHandlers.h"
#include "platform/gdi/StdFont.h"
#include "platform/host/Twips.h"
#include "schedule/MessageAlphabet.h"
#include "settings/SettingKeys.h"
#include "settings/SettingStorage.h"
#include "settings/SettingsState.h"
#include "settings/SettingsStore.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

namespace {

const QString DefaultPagingSequence = QStringLiteral("ATM2X4DT12345678,,,,#<M>**,");
// A stored sequence longer than this does not read back, so none can be typed.
constexpr int PagingSequenceMaxLength = 255;

// The check state for a stored "0"/"1" text: its numeric value rounded to a
// whole number; text that is no number counts as 0.
Qt::CheckState checkStateOfText(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return Qt::Unchecked;
    return std::nearbyint(value) != 0 ? Qt::Checked : Qt::Unchecked;
}

// A label sized to its text, with its top-left corner at the given place.
void placeLabel(QLabel* label, int left, int top) {
    label->move(Twips::toPixels(left), Twips::toPixels(top));
    label->adjustSize();
}

// Places a control at a position given in twips. A text box is never made
// lower than the style needs to show its text whole.
void placeBox(QLineEdit* box, int left, int top, int width, int height) {
    QRect r = Twips::rect(left, top, width, height);
    r.setHeight(std::max(r.height(), box->sizeHint().height()));
    box->setGeometry(r);
}

// The width a text box needs to show the text whole, framed as the style
// frames it (with room for the caret after the last character).
int widthToShow(const QLineEdit* box, const QString& text) {
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    constexpr int LineEditMargin = 2; // the box's own margin on each side of its text
    const QMargins margins = box->textMargins();
    const QMargins contents = box->contentsMargins();
    const int inner = box->fontMetrics().horizontalAdvance(text) + 1 + 2 * LineEditMargin +
                      margins.left() + margins.right() + contents.left() + contents.right();
    return box->style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, box->height()), box)
        .width();
}

// Puts a label's vertical centre on its field's.
void centreOn(QLabel* label, const QWidget* field) {
    label->move(label->x(), field->y() + (field->height() - label->height()) / 2);
}

// Places a check box; it grows to the right when its caption would be cut off.
void placeCheckBox(QCheckBox* box, int left, int top, int width, int height) {
    QRect r = Twips::rect(left, top, width, height);
    r.setWidth(std::max(r.width(), box->sizeHint().width()));
    r.setHeight(std::max(r.height(), box->sizeHint().height()));
    box->setGeometry(r);
}

} // namespace

frmSetting::frmSetting(QWidget* owner, SettingDialogInputs inputs)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_inputs(inputs) {
    setObjectName(QStringLiteral("frmSetting"));
    setWindowTitle(tr("Setting"));
    setFont(StdFont().toQFont());
    setModal(true);

    createControls();
    placeControls();
    setTabOrderAndNames();
    Form_Load();
    lsvKeyMap->setFocus();
}

void frmSetting::createControls() {
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));

    Label3 = new QLabel(tr("Key Map"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    lsvKeyMap = new QTreeWidget(this);
    lsvKeyMap->setObjectName(QStringLiteral("lsvKeyMap"));
    lsvKeyMap->setColumnCount(2);
    lsvKeyMap->setHeaderLabels({tr("Character"), tr("Code")});
    lsvKeyMap->setRootIsDecorated(false);
    lsvKeyMap->setItemsExpandable(false);
    lsvKeyMap->setUniformRowHeights(true);
    lsvKeyMap->setSelectionMode(QAbstractItemView::SingleSelection);
    lsvKeyMap->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsvKeyMap->setSortingEnabled(false);
    lsvKeyMap->header()->setSectionsMovable(false);
    lsvKeyMap->header()->setStretchLastSection(false);

    Label1 = new QLabel(tr("Modem COM Port"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtCOMPort = new QLineEdit(this);
    txtCOMPort->setObjectName(QStringLiteral("txtCOMPort"));
    txtCOMPort->setMaxLength(1);

    Label2 = new QLabel(tr("Paging Sequence"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtPageSequence = new QLineEdit(this);
    txtPageSequence->setObjectName(QStringLiteral("txtPageSequence"));
    txtPageSequence->setToolTip(tr("Enter the desired Paging Sequence"));
    txtPageSequence->setMaxLength(PagingSequenceMaxLength);

    cmdDefault = new QPushButton(QStringLiteral("..."), this);
    cmdDefault->setObjectName(QStringLiteral("cmdDefault"));
    cmdDefault->setToolTip(tr("Default"));
    cmdPageHelp = new QPushButton(QStringLiteral("?"), this);
    cmdPageHelp->setObjectName(QStringLiteral("cmdPageHelp"));
    cmdPageHelp->setToolTip(tr("Examples"));

    Label4 = new QLabel(tr("Test Message"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    txtMessage = new QLineEdit(QStringLiteral("123"), this);
    txtMessage->setObjectName(QStringLiteral("txtMessage"));

    chkAutoLaunch = new QCheckBox(tr("Launch with Window"), this);
    chkAutoLaunch->setObjectName(QStringLiteral("chkAutoLaunch"));
    chkNoMessages = new QCheckBox(tr("Unattended Execution"), this);
    chkNoMessages->setObjectName(QStringLiteral("chkNoMessages"));

    cmdTest = new QPushButton(tr("Test"), this);
    cmdTest->setObjectName(QStringLiteral("cmdTest"));
    cmdTest->setToolTip(tr("Test Paging Sequence"));
    cmdOK = new QPushButton(tr("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(tr("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdHelp = new QPushButton(tr("Help"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));

    // Created last, so it lies above the list it is laid over.
    txtCode = new KeyMapCodeEditor(lsvKeyMap, m_inputs.Boxes, this);

    // No button is the window's default: Enter in a box does not press one.
    for (QPushButton* button : {cmdDefault, cmdPageHelp, cmdTest, cmdOK, cmdCancel, cmdHelp})
        button->setAutoDefault(false);

    KeyHandlers::install(txtCOMPort, {}, [this](int& KeyAscii) { txtCOMPort_KeyPress(KeyAscii); });
    // The one pager-text filter every message box of the program uses.
    KeyHandlers::install(txtMessage, {}, MessageAlphabet::KeyPress);
    txtCOMPort->installEventFilter(this);
    txtMessage->installEventFilter(this);

    connect(cmdDefault, &QPushButton::clicked, this, &frmSetting::cmdDefault_Click);
    connect(cmdPageHelp, &QPushButton::clicked, this, &frmSetting::cmdPageHelp_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmSetting::cmdHelp_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmSetting::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSetting::cmdCancel_Click);
    connect(cmdTest, &QPushButton::clicked, this, &frmSetting::cmdTest_Click);
}

void frmSetting::placeControls() {
    setFixedSize(Twips::toPixels(4950), Twips::toPixels(4545));

    Picture1->setGeometry(Twips::rect(120, 120, 2415, 1815));
    Picture1->setPixmap(PagerPicture::draw(Picture1->size(), devicePixelRatioF()));

    placeLabel(Label3, 2640, 120);
    lsvKeyMap->setGeometry(Twips::rect(2640, 360, 2175, 1590));
    // Column headers are never cut off: a column is at least as wide as its caption needs.
    lsvKeyMap->setColumnWidth(
        0, std::max(Twips::toPixels(800), lsvKeyMap->header()->sectionSizeHint(0)));
    lsvKeyMap->setColumnWidth(
        1, std::max(Twips::toPixels(500), lsvKeyMap->header()->sectionSizeHint(1)));
    txtCode->setGeometry(Twips::rect(3360, 0, 855, 285));

    placeLabel(Label1, 120, 2040);
    placeLabel(Label2, 120, 2400);
    placeLabel(Label4, 120, 2760);
    // The boxes and check boxes stand in one column right of the labels. When
    // the desktop's font makes a label wider than the form allowed for, the
    // column moves right to keep a gap, and the wide boxes keep their right edges.
    const int labelsRight = std::max({Label1->geometry().right(), Label2->geometry().right(),
                                      Label4->geometry().right()}) +
                            1;
    const int shift = std::max(0, labelsRight + Twips::toPixels(120) - Twips::toPixels(1560));
    placeBox(txtCOMPort, 1560, 2040, 375, 285);
    placeBox(txtPageSequence, 1560, 2400, 2655, 285);
    placeBox(txtMessage, 1560, 2760, 3255, 285);
    placeCheckBox(chkAutoLaunch, 1560, 3240, 2175, 255);
    placeCheckBox(chkNoMessages, 1560, 3600, 2175, 255);
    for (QWidget* control :
         {static_cast<QWidget*>(txtCOMPort), static_cast<QWidget*>(chkAutoLaunch),
          static_cast<QWidget*>(chkNoMessages)})
        control->move(control->x() + shift, control->y());
    for (QLineEdit* box : {txtPageSequence, txtMessage})
        box->setGeometry(box->geometry().adjusted(shift, 0, 0, 0));
    cmdDefault->setGeometry(Twips::rect(4260, 2400, 255, 285));
    cmdPageHelp->setGeometry(Twips::rect(4560, 2400, 255, 285));

    cmdTest->setGeometry(Twips::rect(600, 4080, 975, 375));
    cmdOK->setGeometry(Twips::rect(1680, 4080, 975, 375));
    cmdCancel->setGeometry(Twips::rect(2760, 4080, 975, 375));
    cmdHelp->setGeometry(Twips::rect(3840, 4080, 975, 375));

    // The usual sequence shows whole in its box: where the desktop's font is
    // wider than the form allowed for, the box grows, and with it the form;
    // what stands right of the box moves along, the buttons stay centred.
    const int growth =
        std::max(0, widthToShow(txtPageSequence, DefaultPagingSequence) - txtPageSequence->width());
    if (growth > 0) {
        setFixedSize(width() + growth, height());
        txtPageSequence->resize(txtPageSequence->width() + growth, txtPageSequence->height());
        for (QPushButton* right : {cmdDefault, cmdPageHelp})
            right->move(right->x() + growth, right->y());
        lsvKeyMap->resize(lsvKeyMap->width() + growth, lsvKeyMap->height());
        txtMessage->resize(txtMessage->width() + growth, txtMessage->height());
        for (QPushButton* button : {cmdTest, cmdOK, cmdCancel, cmdHelp})
            button->move(button->x() + growth / 2, button->y());
    }

    centreOn(Label1, txtCOMPort);
    centreOn(Label2, txtPageSequence);
    centreOn(Label4, txtMessage);
}

// The list's rows show whole: its height holds its column headers and a
// whole number of rows, so no row is cut at its bottom edge, scrolled or not.
void frmSetting::fitKeyMapToWholeRows() {
    if (lsvKeyMap->topLevelItemCount() == 0)
        return;
    const int rowHeight = lsvKeyMap->sizeHintForRow(0);
    const int chrome = 2 * lsvKeyMap->frameWidth() + lsvKeyMap->header()->sizeHint().height();
    if (rowHeight <= 0 || lsvKeyMap->height() - chrome < rowHeight)
        return;
    const int rows = (lsvKeyMap->height() - chrome) / rowHeight;
    lsvKeyMap->resize(lsvKeyMap->width(), chrome + rows * rowHeight);
}

void frmSetting::setTabOrderAndNames() {
    const QList<QWidget*> order = {lsvKeyMap,   txtCOMPort, txtPageSequence, cmdDefault,
                                   cmdPageHelp, txtMessage, chkAutoLaunch,   chkNoMessages,
                                   cmdTest,     cmdOK,      cmdCancel,       cmdHelp,
                                   txtCode};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    // Assistive tools name every box and list by the label beside it.
    Label3->setBuddy(lsvKeyMap);
    Label1->setBuddy(txtCOMPort);
    Label2->setBuddy(txtPageSequence);
    Label4->setBuddy(txtMessage);
    lsvKeyMap->setAccessibleName(Label3->text());
    txtCOMPort->setAccessibleName(Label1->text());
    txtPageSequence->setAccessibleName(Label2->text());
    txtMessage->setAccessibleName(Label4->text());
    chkAutoLaunch->setAccessibleName(chkAutoLaunch->text());
    chkNoMessages->setAccessibleName(chkNoMessages->text());
    cmdDefault->setAccessibleName(cmdDefault->toolTip());
    cmdPageHelp->setAccessibleName(cmdPageHelp->toolTip());
    Picture1->setAccessibleName(tr("Pager"));
}

void frmSetting::Form_Load() {
    lsvKeyMap->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvKeyMap->setAllColumnsShowFocus(true);

    const SettingsState& settings = m_inputs.Settings;
    txtPageSequence->setText(settings.PagingSequence);
    txtCOMPort->setText(settings.ComPort);
    chkNoMessages->setCheckState(checkStateOfText(settings.NoMessages));
    chkAutoLaunch->setChecked(settings.AutoLaunchOn != 0);

    QList<QTreeWidgetItem*> rows;
    for (int i = 1; i <= SettingsState::KeyMapRows; ++i) {
        const KeyMapEntry& entry = settings.keyMapRow(i);
        auto* row = new QTreeWidgetItem({entry.Character, entry.Code});
        row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        rows.append(row);
    }
    lsvKeyMap->addTopLevelItems(rows);
    fitKeyMapToWholeRows();
    // The Character column takes its longest text ("Numeric Mode") where the list has room.
    const int room = lsvKeyMap->width() - 2 * lsvKeyMap->frameWidth() -
                     lsvKeyMap->verticalScrollBar()->sizeHint().width() - lsvKeyMap->columnWidth(1);
    const int needed = static_cast<const QAbstractItemView*>(lsvKeyMap)->sizeHintForColumn(0);
    if (needed > lsvKeyMap->columnWidth(0))
        lsvKeyMap->setColumnWidth(0, std::max(lsvKeyMap->columnWidth(0), std::min(needed, room)));
    // The first row starts selected, so the keyboard reaches a code at once.
    lsvKeyMap->setCurrentItem(lsvKeyMap->topLevelItem(0));
}

bool frmSetting::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && (watched == txtCOMPort || watched == txtMessage)) {
        static_cast<QLineEdit*>(watched)->selectAll();
    } else if (event->type() == QEvent::FocusOut) {
        // Switching to another window or opening a menu does not leave the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool left = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        if (left && watched == txtMessage) {
            const QString trimmed = MessageAlphabet::withoutOuterBlanks(txtMessage->text());
            if (trimmed != txtMessage->text())
                txtMessage->setText(trimmed);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmSetting::txtCOMPort_KeyPress(int& KeyAscii) {
    if (KeyAscii != KeyHandlers::Backspace && (KeyAscii < '1' || KeyAscii > '9'))
        KeyAscii = 0;
}

void frmSetting::cmdDefault_Click() {
    if (clickRefused())
        return;
    txtPageSequence->setText(DefaultPagingSequence);
    m_inputs.Boxes.show(tr("Replace 12345678 with your own Pager Number.\r\n"
                           "Click the ? Button for more examples."),
                        MessageBoxes::Icon::Information, MessageBoxes::Buttons::Ok,
                        ProgramIdentity::Title);
    activateWindow();
}

void frmSetting::cmdPageHelp_Click() {
    if (clickRefused())
        return;
    m_inputs.HelpFile.ShowContext(Help::PagingSequenceContext);
}

void frmSetting::cmdHelp_Click() {
    if (clickRefused())
        return;
    m_inputs.HelpFile.ShowContext(Help::SettingContext);
}

void frmSetting::cmdOK_Click() {
    if (clickRefused() || !validateSettings())
        return;
    m_inputs.Store.SaveSettings(txtPageSequence->text(), txtCOMPort->text(),
                                chkNoMessages->isChecked(), chkAutoLaunch->isChecked(),
                                keyMapRows());
    accept();
}

void frmSetting::cmdCancel_Click() {
    if (clickRefused())
        return;
    // Undoes whatever a test page put into the shared settings.
    m_inputs.Store.LoadSettings();
    reject();
}

void frmSetting::cmdTest_Click() {
    if (clickRefused() || !validateSettings())
        return;
    if (txtMessage->text().isEmpty()) {
        m_inputs.Boxes.show(tr("Please enter Test Message"), MessageBoxes::Icon::None,
                            MessageBoxes::Buttons::Ok, ProgramIdentity::Name);
        activateWindow();
        txtMessage->setFocus();
        return;
    }

    // The page goes out with the dialog's values, put into the shared
    // settings without being saved.
    SettingsState& settings = m_inputs.Settings;
    const QList<KeyMapEntry> rows = keyMapRows();
    for (int i = 1; i <= rows.size() && i <= SettingsState::KeyMapRows; ++i)
        settings.keyMapRow(i) = rows.at(i - 1);
    settings.PagingSequence = txtPageSequence->text();
    settings.ComPort = txtCOMPort->text();

    const PageAttempt attempt = sendTestPageFrom(*this, m_inputs.Modem, txtMessage->text());

    // A failed page has been reported already (or kept quiet when unattended);
    // one refused because another page is being sent never reached the modem.
    if (attempt.failed())
        return;
    m_inputs.Boxes.show(tr("Test ended.  If your pager does not display the correct Message,\r\n"
                           " click the Help Button for more instruction."),
                        MessageBoxes::Icon::Information, MessageBoxes::Buttons::Ok,
                        ProgramIdentity::Title);
    activateWindow();
}

// The checks shared by OK and Test, in their order; the first that fails
// shows its box and puts the focus on the box concerned. Whether a value
// passes is the setting key table's rule, the one the command line's --set
// applies; the boxes say it in the dialog's own words.
bool frmSetting::validateSettings() {
    const struct {
        const char* key;
        QLineEdit* box;
        QString blank;   // the box for an empty value
        QString invalid; // the box for any other refusal; none when empty
    } fields[] = {
        // The COM port box takes only a digit from 1 to 9 as typed; what else
        // stands in it (a value stored before) is kept as it is.
        {"com-port", txtCOMPort, tr("Modem COM Port cannot be blank."), QString()},
        {"paging-sequence", txtPageSequence, tr("Paging Sequence cannot be blank."),
         tr("Invalid Paging Sequence. Please enter again.")},
    };
    for (const auto& field : fields) {
        const QString value = field.box->text();
        if (problemOf(QString::fromLatin1(field.key), value).isEmpty())
            continue;
        if (value.isEmpty()) {
            refuse(field.blank, MessageBoxes::Icon::Information, field.box);
            return false;
        }
        if (!field.invalid.isEmpty()) {
            refuse(field.invalid, MessageBoxes::Icon::Exclamation, field.box);
            return false;
        }
    }
    return true;
}

QString frmSetting::problemOf(const QString& key, const QString& value) const {
    return SettingKeys::find(key)->check(value, m_inputs.Store.storage());
}

void frmSetting::refuse(const QString& text, MessageBoxes::Icon icon, QWidget* focusTo) {
    m_inputs.Boxes.show(text, icon, MessageBoxes::Buttons::Ok, ProgramIdentity::Title);
    activateWindow();
    focusTo->setFocus();
}

bool frmSetting::clickRefused() const {
    return txtCode->refusalDue();
}

QList<KeyMapEntry> frmSetting::keyMapRows() const {
    QList<KeyMapEntry> rows;
    for (int i = 0; i < lsvKeyMap->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lsvKeyMap->topLevelItem(i);
        rows.append({row->text(0), row->text(1)});
    }
    return rows;
}

void frmSetting::keyPressEvent(QKeyEvent* event) {
    const bool plain =
        event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Enter presses the button that has the focus, and nothing else.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isEnabled())
            button->click();
        event->accept();
        return;
    }
    if (plain && event->key() == Qt::Key_Escape) {
        // There is no cancel button: Esc does not close the dialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmSetting::closeEvent(QCloseEvent* event) {
    // No close box: OK and Cancel are the only ways out.
    event->ignore();
}
