/*
 * Opens the About box twice over the same owner, checks its title, picture, button and fixed size
 * before it is shown, then runs it modally and closes it once with OK and once with Esc.
 */
#include "tests/support/QtPrinters.h"
// The About box.
#include "ProgramIdentity.h"
#include "shell/frmAbout.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(frmAbout, ShowsTheProgramAndClosesWithOkOrEsc) {
    QWidget owner;
    for (const bool escape : {false, true}) {
        frmAbout about(&owner);
        auto* title = about.findChild<QLabel*>(QStringLiteral("lblPrgNam"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), ProgramIdentity::Title);
        auto* picture = about.findChild<QLabel*>(QStringLiteral("picImage"));
        ASSERT_NE(picture, nullptr);
        EXPECT_FALSE(picture->pixmap().isNull());
        // A label narrower than its size hint would cut the title off.
        EXPECT_GE(title->width(), title->sizeHint().width());
        EXPECT_FALSE(about.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(about.minimumSize(), about.maximumSize());
        auto* ok = about.findChild<QPushButton*>(QStringLiteral("cmdOK"));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), "OK");

        // For a look at the box: TQ_SCREENSHOT_DIR=<folder> keeps a picture of it.
        const QString folder = qEnvironmentVariable("TQ_SCREENSHOT_DIR");
        // Only the pass with escape false keeps a picture, so the second pass does not write it
        // again.
        if (!folder.isEmpty() && !escape) {
            EXPECT_TRUE(about.grab().save(folder + QStringLiteral("/frmAbout.png")));
        }

        bool wasModal = false;
        // exec() blocks until the box closes, so the closing input is queued first; the zero timer
        // fires inside exec()'s own event loop.
        QTimer::singleShot(0, [&] {
            wasModal = QApplication::activeModalWidget() == &about;
            if (escape)
                QTest::keyClick(&about, Qt::Key_Escape);
            else
                ok->click();
        });
        about.exec();
        EXPECT_TRUE(wasModal);
        EXPECT_FALSE(about.isVisible());
    }
}
