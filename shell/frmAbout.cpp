/*
 * Builds the About box and sizes it to its texts. The constructor creates the widgets and calls
 * Form_Load last, which sets the title and then lays everything out from top to bottom, each
 * position resting on the geometry of the widget above.
 */
#include "shell/frmAbout.h"

#include "ProgramIdentity.h"
#include "platform/host/Twips.h"
#include "resources/ProgramIcons.h"

#include <QLabel>
#include <QPushButton>

frmAbout::frmAbout(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About ") + ProgramIdentity::Title);

    picImage = new QLabel(this);
    picImage->setObjectName(QStringLiteral("picImage"));
    picImage->setPixmap(ProgramIcons::programIcon().pixmap(32, 32));
    picImage->setGeometry(Twips::rect(240, 240, 480, 480));
    picImage->setAccessibleName(QStringLiteral("Program icon"));

    lblPrgNam = new QLabel(this);
    lblPrgNam->setObjectName(QStringLiteral("lblPrgNam"));
    QFont titleFont = lblPrgNam->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    lblPrgNam->setFont(titleFont);

    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    lblInfo->setText(QStringLiteral("Pages the messages of your calendar at their time through "
                                    "a modem, from the system tray."));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    Form_Load();
}

void frmAbout::Form_Load() {
    lblPrgNam->setText(ProgramIdentity::Title);

    // Labels sized to their texts in the desktop's fonts; the box grows to hold them.
    const int left = Twips::toPixels(960);
    const int top = Twips::toPixels(240);
    lblPrgNam->adjustSize();
    lblPrgNam->move(left, top);
    // The text is at least 3600 twips wide and widens with a longer title, so the title is not cut
    // off.
    const int infoWidth = std::max(Twips::toPixels(3600), lblPrgNam->width());
    lblInfo->setFixedWidth(infoWidth);
    // The width is fixed first, because the height of a word-wrapped label depends on it.
    lblInfo->adjustSize();
    lblInfo->move(left, lblPrgNam->geometry().bottom() + Twips::toPixels(120));

    const QSize buttonSize(std::max(Twips::toPixels(1095), cmdOK->sizeHint().width()),
                           std::max(Twips::toPixels(375), cmdOK->sizeHint().height()));
    // With a short title that is about 960 + 3600 + 240 = 4800 twips. The button's right edge, 240
    // in from the side, lines up with that of the text.
    const int width = left + infoWidth + Twips::toPixels(240);
    const int buttonTop = lblInfo->geometry().bottom() + Twips::toPixels(240);
    cmdOK->setGeometry(width - Twips::toPixels(240) - buttonSize.width(), buttonTop,
                       buttonSize.width(), buttonSize.height());
    setFixedSize(width, cmdOK->geometry().bottom() + Twips::toPixels(240));
}
