#pragma once

#include "editors/SettingDialogInputs.h"
#include "platform/MessageBoxes.h"
#include "settings/KeyMapEntry.h"

#include <QDialog>
#include <QList>

class KeyMapCodeEditor;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The Setting dialog: the modem's COM port, the paging sequence, the key
// map's codes, starting with the desktop session and unattended execution,
// and a test page sent with the values as they stand in the dialog. OK
// validates and saves, Cancel puts the stored settings back into the shared
// state, Test pages the test message without saving anything.
//
// The dialog has no close box and no default or cancel button: OK and Cancel
// are the only ways out, and Enter or Esc never close it.
class frmSetting : public QDialog {
    Q_OBJECT

public:
    frmSetting(QWidget* owner, SettingDialogInputs inputs);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void placeControls();
    void setTabOrderAndNames();
    void Form_Load();

    void fitKeyMapToWholeRows();
    void txtCOMPort_KeyPress(int& KeyAscii);

    void cmdDefault_Click();
    void cmdPageHelp_Click();
    void cmdHelp_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdTest_Click();

    bool validateSettings();
    // What keeps the value of the setting key from being stored, or empty.
    QString problemOf(const QString& key, const QString& value) const;
    void refuse(const QString& text, MessageBoxes::Icon icon, QWidget* focusTo);
    // While an emptied code box waits for its refusal, the buttons do nothing.
    bool clickRefused() const;
    QList<KeyMapEntry> keyMapRows() const;

    SettingDialogInputs m_inputs;

    QLabel* Picture1;
    QLabel* Label3; // "Key Map"
    QTreeWidget* lsvKeyMap;
    QLabel* Label1; // "Modem COM Port"
    QLineEdit* txtCOMPort;
    QLabel* Label2; // "Paging Sequence"
    QLineEdit* txtPageSequence;
    QPushButton* cmdDefault;
    QPushButton* cmdPageHelp;
    QLabel* Label4; // "Test Message"
    QLineEdit* txtMessage;
    QCheckBox* chkAutoLaunch;
    QCheckBox* chkNoMessages;
    QPushButton* cmdTest;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdHelp;
    KeyMapCodeEditor* txtCode; // the in-place editor of the key map's codes
};
