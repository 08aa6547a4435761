#include "platform/desktop/HelpViewer.h"

#include "ProgramIdentity.h"
#include "platform/DeliveredData.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRect>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

namespace {

const QString kDocument = QStringLiteral("help/Lumrik.html");
const QString kContents = QStringLiteral("contents");

// Whether `widget` is `ancestor` or lies inside it.
bool isInside(const QWidget* widget, const QWidget* ancestor) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == ancestor)
            return true;
    }
    return false;
}

} // namespace

HelpViewer::HelpViewer(const QString& helpFile, QWidget* owner)
    : m_helpFile(helpFile), m_owner(owner) {}

HelpViewer::~HelpViewer() {
    delete m_window.data();
}

QString HelpViewer::anchorOfContext(int context) {
    switch (context) {
    case SettingContext:
        return QStringLiteral("setting");
    case MainWindowContext:
        return QStringLiteral("main-window");
    case PagingSequenceContext:
        return QStringLiteral("paging-sequence");
    case ScheduleContext:
        return QStringLiteral("schedule-rules");
    default:
        return kContents;
    }
}

QString HelpViewer::deliveredHelpFile(const QStringList& folders) {
    return DeliveredData::find(kDocument, folders);
}

QString HelpViewer::deliveredHelpFile() {
    return deliveredHelpFile(DeliveredData::folders());
}

void HelpViewer::ShowContents() {
    showAt(kContents);
}

void HelpViewer::ShowContext(int context) {
    showAt(anchorOfContext(context));
}

void HelpViewer::ShowTopic(const QString& topic) {
    showAt(topic);
}

void HelpViewer::createWindow(QWidget* parent) {
    auto* window = new QWidget(parent, Qt::Window);
    window->setObjectName(QStringLiteral("HelpViewer"));
    window->setWindowTitle(ProgramIdentity::Title + QStringLiteral(" Help"));
    window->setAttribute(Qt::WA_DeleteOnClose, false);

    auto* browser = new QTextBrowser(window);
    browser->setObjectName(QStringLiteral("helpBrowser"));
    browser->setAccessibleName(QStringLiteral("Help text"));
    browser->setOpenExternalLinks(false);

    auto* contents = new QPushButton(QStringLiteral("&Contents"), window);
    contents->setObjectName(QStringLiteral("helpContents"));
    auto* back = new QPushButton(QStringLiteral("&Back"), window);
    back->setObjectName(QStringLiteral("helpBack"));
    back->setEnabled(false);
    auto* forward = new QPushButton(QStringLiteral("&Forward"), window);
    forward->setObjectName(QStringLiteral("helpForward"));
    forward->setEnabled(false);
    auto* close = new QPushButton(QStringLiteral("Close"), window);
    close->setObjectName(QStringLiteral("helpClose"));

    QObject::connect(contents, &QPushButton::clicked, browser, [this] { showAt(kContents); });
    QObject::connect(back, &QPushButton::clicked, browser, &QTextBrowser::backward);
    QObject::connect(forward, &QPushButton::clicked, browser, &QTextBrowser::forward);
    QObject::connect(browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    QObject::connect(browser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    QObject::connect(close, &QPushButton::clicked, window, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(window);
    layout->addLayout(buttons);
    layout->addWidget(browser);
    window->resize(640, 560);

    m_window = window;
    m_browser = browser;
}

void HelpViewer::showAt(const QString& anchor) {
    // A modal dialog blocks every window outside it: the help window then
    // goes over the dialog (and closes with it).
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* parent = modal ? modal : m_owner.data();
    if (m_window && modal && !isInside(m_window, modal)) {
        m_window->setParent(modal, Qt::Window);
    }
    if (!m_window) {
        createWindow(parent);
        // First shown over the window the user works in.
        if (const QWidget* active = QApplication::activeWindow()) {
            QRect frame = m_window->frameGeometry();
            frame.moveCenter(active->frameGeometry().center());
            m_window->move(qMax(0, frame.left()), qMax(0, frame.top()));
        }
    }

    if (!QFileInfo(m_helpFile).isFile()) {
        m_browser->setHtml(
            QStringLiteral("<h2>%1 Help</h2><p>The help document could not be "
                           "found:</p><p><code>%2</code></p>")
                .arg(ProgramIdentity::Title.toHtmlEscaped(),
                     (m_helpFile.isEmpty() ? QStringLiteral("(none delivered)") : m_helpFile)
                         .toHtmlEscaped()));
    } else {
        QUrl url = QUrl::fromLocalFile(QFileInfo(m_helpFile).absoluteFilePath());
        url.setFragment(anchor);
        m_browser->setSource(url);
    }

    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    // Laid out now, so the topic's heading can stand at the top.
    if (anchor == kContents)
        m_browser->verticalScrollBar()->setValue(0);
    else
        m_browser->scrollToAnchor(anchor);
}
