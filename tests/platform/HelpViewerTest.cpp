/*
 * Checks the help window against the delivered HTML document: context numbers, topic names and
 * links must bring the right heading to the top of the view, and the topics must contain the words
 * a user needs. A test makes a viewer with the document's path, opens the window by a Show call
 * and then looks into the browser inside it, whose source tells the anchor and whose text tells
 * what is shown. Before the first Show call there is no window to look into. Headings and key
 * words are spelled out here, so rewording the document means changing these tests with it.
 */
#include "platform/desktop/HelpViewer.h"
#include "tests/support/TempFolders.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// The build has to define this macro as a quoted string, because QStringLiteral accepts nothing
// but a literal.
const QString kBuildData = QStringLiteral(TQ_BUILD_DATA_DIR);

// Offers the build's data folder as the one place to search, so the tests read the document of
// this build and not an installed copy.
QString deliveredDocument() {
    return HelpViewer::deliveredHelpFile({kBuildData});
}

// The text of the block at the top of the browser's view.
QString topVisibleText(QTextBrowser* browser) {
    // The point is in viewport coordinates, a few pixels inside the corner, so the block found
    // changes as the view scrolls. Trimming lets the result be compared with a bare heading.
    return browser->cursorForPosition(QPoint(4, 4)).block().text().trimmed();
}

TEST(HelpViewer, TheDocumentIsDeliveredWithTheProgram) {
    EXPECT_EQ(deliveredDocument(), kBuildData + QStringLiteral("/help/Lumrik.html"));
    EXPECT_TRUE(QFileInfo(kBuildData + QStringLiteral("/help/help.css")).isFile());
    // When no folder has the document the answer is empty, not a path that leads nowhere.
    EXPECT_TRUE(HelpViewer::deliveredHelpFile({QStringLiteral("/nonexistent")}).isEmpty());
}

TEST(HelpViewer, ContextNumbersNameTheirTopics) {
    EXPECT_EQ(HelpViewer::anchorOfContext(Help::SettingContext), "setting");
    EXPECT_EQ(HelpViewer::anchorOfContext(Help::MainWindowContext), "main-window");
    EXPECT_EQ(HelpViewer::anchorOfContext(Help::PagingSequenceContext), "paging-sequence");
    // Numbers without a topic, 0 and 99 here, fall back to the contents instead of failing.
    EXPECT_EQ(HelpViewer::anchorOfContext(0), "contents");
    EXPECT_EQ(HelpViewer::anchorOfContext(99), "contents");
}

// Each call opens the window at its topic: the topic's heading stands at the
// top of the view.
TEST(HelpViewer, OpensAtTheTopicOfEachContext) {
    HelpViewer viewer(deliveredDocument());
    EXPECT_EQ(viewer.window(), nullptr) << "no window before the first help call";

    // Context 42 has no topic, so the last row lands on the contents, which open with the
    // document's title.
    const struct {
        int context;
        const char* anchor;
        const char* heading;
    } cases[] = {
        {Help::MainWindowContext, "main-window", "The main window"},
        {Help::SettingContext, "setting", "The Setting dialog"},
        {Help::PagingSequenceContext, "paging-sequence", "Paging sequence examples"},
        {42, "contents", "Tamsel Quorvane 3.0 Help"},
    };
    for (const auto& c : cases) {
        viewer.ShowContext(c.context);
        ASSERT_NE(viewer.window(), nullptr);
        EXPECT_TRUE(viewer.window()->isVisible());
        // The anchor alone would not prove that the view has scrolled there, so the heading at the
        // top is checked as well.
        EXPECT_EQ(viewer.browser()->source().fragment(), QLatin1String(c.anchor)) << c.context;
        EXPECT_EQ(viewer.browser()->source().toLocalFile(), deliveredDocument());
        EXPECT_EQ(topVisibleText(viewer.browser()), QLatin1String(c.heading)) << c.context;
    }

    // The same window serves every call; the contents go back to the top.
    QWidget* window = viewer.window();
    // Scrolls away from the top first; otherwise a position of 0 after ShowContents would prove
    // nothing.
    viewer.ShowContext(Help::PagingSequenceContext);
    EXPECT_GT(viewer.browser()->verticalScrollBar()->value(), 0);
    viewer.ShowContents();
    EXPECT_EQ(viewer.window(), window);
    EXPECT_EQ(viewer.browser()->verticalScrollBar()->value(), 0);
    EXPECT_EQ(viewer.browser()->source().fragment(), "contents");
    EXPECT_EQ(viewer.window()->windowTitle(), "Tamsel Quorvane 3.0 Help");

    // Closed by the user, it opens again at the next call.
    viewer.window()->close();
    // The old pointer is used again after closing, so the window must be hidden by it and not
    // deleted.
    EXPECT_FALSE(window->isVisible());
    viewer.ShowContext(Help::SettingContext);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(topVisibleText(viewer.browser()), "The Setting dialog");
}

TEST(HelpViewer, ContentsLinksLeadToTheirTopics) {
    HelpViewer viewer(deliveredDocument());
    viewer.ShowContents();
    QTextBrowser* browser = viewer.browser();
    // A bare fragment is resolved against the page already open, as with a clicked link, so
    // ShowContents has to come first.
    browser->setSource(QUrl(QStringLiteral("#key-map")));
    QApplication::processEvents();
    EXPECT_EQ(topVisibleText(browser), "The key map");
    // The button is looked up by its object name. The history now holds the contents and then the
    // key map, so one step back is the contents.
    auto* back = viewer.window()->findChild<QPushButton*>(QStringLiteral("helpBack"));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isEnabled());
    back->click();
    EXPECT_EQ(browser->source().fragment(), "contents");
}

// A help call from a modal dialog (the Setting dialog's "?") must give a
// window the user can read and scroll: it goes over the dialog.
TEST(HelpViewer, ACallFromAModalDialogPutsTheWindowOverTheDialog) {
    QWidget owner;
    HelpViewer viewer(deliveredDocument(), &owner);
    viewer.ShowContents();
    EXPECT_EQ(viewer.window()->parentWidget(), &owner);

    QDialog dialog(&owner);
    QWidget* parentWhileModal = nullptr;
    QString topicWhileModal;
    // exec() blocks until the dialog ends, so the help call has to come from inside its event
    // loop: the timer fires once that loop runs, while the dialog is modal. Parent and topic are
    // noted there and then, and accept() lets exec() return.
    QTimer::singleShot(0, &dialog, [&] {
        viewer.ShowContext(Help::PagingSequenceContext);
        parentWhileModal = viewer.window()->parentWidget();
        topicWhileModal = topVisibleText(viewer.browser());
        dialog.accept();
    });
    dialog.exec();
    EXPECT_EQ(parentWhileModal, &dialog);
    EXPECT_EQ(topicWhileModal, "Paging sequence examples");
}

TEST(HelpViewer, AMissingDocumentIsNamedInTheWindow) {
    TempFolders folders;
    const QString missing = folders.root() + QStringLiteral("/help/Lumrik.html");
    HelpViewer viewer(missing);
    viewer.ShowContext(Help::MainWindowContext);
    ASSERT_NE(viewer.window(), nullptr);
    EXPECT_TRUE(viewer.window()->isVisible());
    // The window opens even without a document and shows the path that was tried, so the user can
    // tell which file is missing.
    const QString text = viewer.browser()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("could not be found"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(missing)) << qPrintable(text);
}

// The topics explain what a user who has never seen the program needs.
TEST(HelpViewer, TheTopicsExplainWhatTheirContextsAreAbout) {
    HelpViewer viewer(deliveredDocument());
    viewer.ShowContents();
    QStringList lines = viewer.browser()->toPlainText().split(QLatin1Char('\n'));
    // Headings are looked up as whole lines, so a stray space at either end would hide one.
    for (QString& line : lines)
        line = line.trimmed();
    // The lines from one heading to the next.
    auto topic = [&](const QString& heading, const QString& nextHeading) {
        const qsizetype start = lines.lastIndexOf(heading); // past the contents list
        // Searched from the heading onwards, since the contents list names the next topic too. The
        // slice starts with the heading itself and stops before the next one.
        const qsizetype end = lines.indexOf(nextHeading, start);
        EXPECT_GE(start, 0) << qPrintable(heading);
        EXPECT_GT(end, start) << qPrintable(nextHeading);
        return lines.mid(start, end - start).join(QLatin1Char('\n'));
    };
    // The two headings must follow one another in the document; a topic moved or put between them
    // changes what is searched.
    const QString paging = topic(QStringLiteral("Paging sequence examples"),
                                 QStringLiteral("Messages the program shows, and what to do"));
    for (const char* needed : {"DT", "<M>", "Commas", "pager number", "ATM2X4DT12345678,,,,#<M>**,",
                               "ATM2X4DT9,12345678,,,,#<M>**,"})
        EXPECT_TRUE(paging.contains(QLatin1String(needed))) << needed;

    const QString setting =
        topic(QStringLiteral("The Setting dialog"), QStringLiteral("The key map"));
    for (const char* needed : {"Modem COM Port", "Paging Sequence", "Test Message",
                               "Launch with Window", "Unattended Execution", "Key Map"})
        EXPECT_TRUE(setting.contains(QLatin1String(needed))) << needed;

    const QString mainWindow = topic(QStringLiteral("The main window"),
                                     QStringLiteral("Adding, changing and deleting items"));
    // Case is ignored for this topic, so "nothing is paged" is also found at the start of a
    // sentence.
    for (const char* needed :
         {"Today", "Add", "Edit", "Delete", "Purge", "Minimise", "Exit", "nothing is paged"})
        EXPECT_TRUE(mainWindow.contains(QLatin1String(needed), Qt::CaseInsensitive)) << needed;
}

} // namespace

// The Delivery dialog's Help opens the topic of the chosen channel.
TEST(HelpViewer, OpensTheTopicOfEachDeliveryChannel) {
    HelpViewer viewer(deliveredDocument());
    const struct {
        const char* anchor;
        const char* heading;
    } cases[] = {
        {"delivery",
         "Delivery: tone dialing, a paging terminal, a text message or the carrier's server"},
        {"tap", "Paging through a paging terminal (TAP)"},
        {"sms", "Paging by text message (SMS)"},
        {"wctp", "Paging through the carrier's server over HTTPS (WCTP)"},
        {"snpp", "Paging through the carrier's SNPP server"},
        {"mail", "Paging by e-mail to the carrier's gateway"},
    };
    for (const auto& c : cases) {
        // Takes the anchor itself, where ShowContext takes a number. One viewer goes through all
        // rows, so each call has to move the view away from the topic before.
        viewer.ShowTopic(QLatin1String(c.anchor));
        EXPECT_EQ(viewer.browser()->source().fragment(), QLatin1String(c.anchor)) << c.anchor;
        EXPECT_EQ(topVisibleText(viewer.browser()), QLatin1String(c.heading)) << c.anchor;
    }
}

// Each channel's topic tells what to get from the carrier or for the SIM,
// how to test, and what each failure means.
TEST(HelpViewer, TheChannelTopicsExplainWhatTheyNeedHowToTestAndEachFailure) {
    HelpViewer viewer(deliveredDocument());
    viewer.ShowContents();
    const QString text = viewer.browser()->toPlainText();
    // Works on the running text, not on whole lines, so a heading may be given in part, as the
    // HTTPS one is when it ends the SMS topic. The last occurrence counts as the start, so the
    // same words must not turn up again later in the document.
    const auto between = [&](const QString& heading, const QString& next) {
        const qsizetype start = text.lastIndexOf(heading);
        const qsizetype end = text.indexOf(next, start);
        EXPECT_GE(start, 0) << qPrintable(heading);
        return text.mid(start, end - start);
    };
    const QString tap = between(QStringLiteral("Paging through a paging terminal (TAP)"),
                                QStringLiteral("Paging by text message (SMS)"));
    for (const char* needed : {"dial-in number", "Pager ID", "password", "1200", "How to test",
                               "--channel tap", "ID=", "ESC EOT", "NAK", "TAP 511"})
        EXPECT_TRUE(tap.contains(QLatin1String(needed))) << needed;
    const QString sms = between(QStringLiteral("Paging by text message (SMS)"),
                                QStringLiteral("Paging through the carrier's server over HTTPS"));
    for (const char* needed : {"SIM", "PIN", "+", "160 characters", "How to test", "--channel sms",
                               "+CMS ERROR: 330", "PUK", "prompt"})
        EXPECT_TRUE(sms.contains(QLatin1String(needed))) << needed;
    // The carrier's servers: what to ask for, a worked example with a
    // made-up recipient, the failure codes.
    const QString wctp =
        between(QStringLiteral("Paging through the carrier's server over HTTPS (WCTP)"),
                QStringLiteral("Paging through the carrier's SNPP server"));
    // Plain text drops markup, so the wctp-Recipient element is found only if the document has it
    // escaped, as text to be read.
    for (const char* needed :
         {"What to ask your carrier for", "wctp.url", "Sender ID", "Recipient ID", "Security code",
          "Extra CA file", "Allow plain http://", "unencrypted",
          "<wctp-Recipient recipientID=\"5550100\"/>", "securityCode=\"***\"", "tracking number",
          "How to test", "--channel wctp", "WCTP 402", "WCTP 403", "certificate was refused",
          "HTTP 404", "no WCTP answer"})
        EXPECT_TRUE(wctp.contains(QLatin1String(needed))) << needed;
    const QString snpp = between(QStringLiteral("Paging through the carrier's SNPP server"),
                                 QStringLiteral("Paging by e-mail to the carrier's gateway"));
    for (const char* needed : {"What to ask your carrier for", "444", "snpp.pager-id",
                               "PAGE 5550100", "MESS CALL HOME", "SEND", "QUIT", "--channel snpp",
                               "550", "closed the connection before its answer to MESS"})
        EXPECT_TRUE(snpp.contains(QLatin1String(needed))) << needed;
    // The mail topic is the last of the channels, so it ends at the schedule's heading.
    const QString mail = between(QStringLiteral("Paging by e-mail to the carrier's gateway"),
                                 QStringLiteral("Schedule: late pages"));
    for (const char* needed :
         {"What to ask your carrier for", "mail.address", "5551234@gateway.example",
          "/usr/sbin/sendmail -t -oi", "To: 5551234@gateway.example", "--channel mail",
          "could not be started", "status 75", "550", "did not end within"})
        EXPECT_TRUE(mail.contains(QLatin1String(needed))) << needed;
}
