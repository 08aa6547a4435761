#pragma once

#include "platform/Help.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextBrowser>
#include <QWidget>

// The program's help: a window with a text browser over the HTML help
// document delivered with the program, opened at its contents or at the
// topic of a context number. The window is not modal; it stays open beside
// the program's windows and is reused by the next help call. A call made
// while a modal dialog is open puts the window over that dialog, so it can be
// read and scrolled while the dialog waits.
class HelpViewer : public Help {
public:
    // helpFile: the help document (see deliveredHelpFile); owner: the window
    // the help window belongs to, or none.
    explicit HelpViewer(const QString& helpFile, QWidget* owner = nullptr);
    ~HelpViewer() override;
    HelpViewer(const HelpViewer&) = delete;
    HelpViewer& operator=(const HelpViewer&) = delete;

    void ShowContents() override;
    // Unknown context numbers show the contents.
    void ShowContext(int context) override;
    // The topic of that anchor in the document.
    void ShowTopic(const QString& topic) override;

    // The anchor of a topic in the document: "contents", "setting" (2),
    // "main-window" (4), "paging-sequence" (7), "schedule-rules" (11).
    static QString anchorOfContext(int context);

    // The help document delivered with the program ("help/Lumrik.html" in
    // the delivered data), or an empty text when none is found.
    static QString deliveredHelpFile(const QStringList& folders);
    static QString deliveredHelpFile();

    QString helpFile() const { return m_helpFile; }
    // The help window and its browser, once a help call has made them.
    QWidget* window() const { return m_window; }
    QTextBrowser* browser() const { return m_browser; }

private:
    void showAt(const QString& anchor);
    void createWindow(QWidget* parent);

    QString m_helpFile;
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_window;       // made by the first help call
    QPointer<QTextBrowser> m_browser; // inside m_window
};
