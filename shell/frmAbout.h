#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The About box: the program's picture, its name and version, and OK
// (also Esc) to close it. A small fixed dialog without a close box, modal
// over the main window.
class frmAbout : public QDialog {
    Q_OBJECT

public:
    explicit frmAbout(QWidget* owner = nullptr);

    QLabel* picImage = nullptr;  // the program's picture
    QLabel* lblPrgNam = nullptr; // "Tamsel Quorvane 3.0"
    QLabel* lblInfo = nullptr;   // what the program does
    QPushButton* cmdOK = nullptr;

private:
    void Form_Load();
};
