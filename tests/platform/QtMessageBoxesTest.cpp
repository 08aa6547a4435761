/*
 * Checks that the message box wrapper opens a modal QMessageBox and turns the button pressed in it
 * into its own answer type. show() does not return until the box is answered, so each test first
 * queues a zero-delay timer; the event loop that runs while the box is open fires it, and the
 * callback finds the box through activeModalWidget() and answers it.
 */
#include "platform/desktop/QtMessageBoxes.h"
#include "tests/support/QtPrinters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Answers the next modal message box by clicking the given button once it is shown.
void clickWhenShown(QMessageBox::StandardButton button, QString* seenText, QString* seenTitle,
                    QMessageBox::Icon* seenIcon) {
    // The lambda copies the pointers, not what they point to, so the caller's variables must still
    // exist when the timer fires. The timer has to be queued before show() is called, as nothing
    // after that call runs until the box closes.
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        *seenText = box->text();
        *seenTitle = box->windowTitle();
        *seenIcon = box->icon();
        box->button(button)->click();
    });
}

} // namespace

TEST(QtMessageBoxes, ShowsAModalBoxAndReturnsTheChosenButton) {
    QtMessageBoxes boxes;
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;

    clickWhenShown(QMessageBox::No, &text, &title, &icon);
    EXPECT_EQ(boxes.show(QStringLiteral("Purge?"), MessageBoxes::Icon::Question,
                         MessageBoxes::Buttons::YesNo, QStringLiteral("Tamsel Quorvane 3.0")),
              MessageBoxes::Answer::No);
    EXPECT_EQ(text, QStringLiteral("Purge?"));
    EXPECT_EQ(title, QStringLiteral("Tamsel Quorvane 3.0"));
    EXPECT_EQ(icon, QMessageBox::Question);

    // The icon variable still holds Question from the first box, so Critical below can only come
    // from this one.
    clickWhenShown(QMessageBox::Ok, &text, &title, &icon);
    EXPECT_EQ(boxes.show(QStringLiteral("Failed"), MessageBoxes::Icon::Stop,
                         MessageBoxes::Buttons::Ok, QStringLiteral("T")),
              MessageBoxes::Answer::Ok);
    EXPECT_EQ(icon, QMessageBox::Critical);
}

TEST(QtMessageBoxes, YesNoDefaultNoAnswersNoToEnter) {
    QtMessageBoxes boxes;
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // defaultButton() returns a QPushButton and button() a QAbstractButton; the cast gives
        // both sides one pointer type to compare.
        EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()),
                  box->button(QMessageBox::No));
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(boxes.show(QStringLiteral("Delete?"), MessageBoxes::Icon::Question,
                         MessageBoxes::Buttons::YesNoDefaultNo, QStringLiteral("T")),
              MessageBoxes::Answer::No);
}
