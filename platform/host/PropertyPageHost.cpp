/*
 * Runs the pages of a dialog as one unit. A change of a page's mark leads to a recount that
 * enables or disables Apply, and both OK and Apply go through the same loop over the marked pages.
 * The loop stops at the first page that throws, shows that page with a message and tells OK to
 * stay open.
 */
#include "platform/host/PropertyPageHost.h"

#include "platform/MessageBoxes.h"
#include "platform/host/PropertyPage.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

// The message boxes are held by reference, so they must outlive the dialog.
PropertyPageHost::PropertyPageHost(MessageBoxes& boxes, QWidget* parent)
    : QDialog(parent), m_boxes(boxes), m_tabs(new QTabWidget(this)),
      m_cmdOK(new QPushButton(tr("OK"), this)), m_cmdCancel(new QPushButton(tr("Cancel"), this)),
      m_cmdApply(new QPushButton(tr("&Apply"), this)) {
    setWindowTitle(tr("Property Pages"));
    m_tabs->setObjectName(QStringLiteral("tabPages"));
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdApply->setObjectName(QStringLiteral("cmdApply"));
    m_cmdOK->setDefault(true);
    m_cmdApply->setEnabled(false);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(m_cmdOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(m_cmdCancel, QDialogButtonBox::RejectRole);
    buttons->addButton(m_cmdApply, QDialogButtonBox::ApplyRole);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);

    connect(m_cmdOK, &QPushButton::clicked, this, &PropertyPageHost::okClicked);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cmdApply, &QPushButton::clicked, this, [this] { applyChanges(); });
}

void PropertyPageHost::addPage(PropertyPage* page) {
    m_pages.append(page);
    m_tabs->addTab(page, page->caption());
    // Clearing a mark after a successful apply also comes through this signal, which is how Apply
    // gets disabled again.
    connect(page, &PropertyPage::changedMarkChanged, this, &PropertyPageHost::updateApplyButton);
    updateApplyButton();
}

void PropertyPageHost::setSelectedControls(const QList<QObject*>& controls) {
    for (PropertyPage* page : m_pages) {
        page->setSelectedControls(controls);
        page->SelectionChanged();
    }
    updateApplyButton();
}

bool PropertyPageHost::applyChanges() {
    for (PropertyPage* page : m_pages) {
        if (!page->Changed())
            continue;
        // With nothing selected there is nothing to write to; the edits stay marked.
        if (page->SelectedControls().isEmpty())
            continue;
        // Exceptions are caught here because Qt does not support letting them pass out of a slot
        // into its event loop.
        try {
            page->ApplyChanges();
        } catch (const std::exception& e) {
            // The refused page comes to the front first, so the user sees it behind the message.
            m_tabs->setCurrentWidget(page);
            m_boxes.show(QString::fromUtf8(e.what()), MessageBoxes::Icon::Stop,
                         MessageBoxes::Buttons::Ok, windowTitle());
            return false;
        } catch (...) {
            m_tabs->setCurrentWidget(page);
            m_boxes.show(tr("The setting could not be applied."), MessageBoxes::Icon::Stop,
                         MessageBoxes::Buttons::Ok, windowTitle());
            return false;
        }
        // Reached only when the page did not throw. With three marked pages and a refusal on the
        // second, the first is already written and unmarked, and the second and third keep their
        // marks for the next try.
        page->setChanged(false);
    }
    return true;
}

void PropertyPageHost::updateApplyButton() {
    bool anyChanged = false;
    for (const PropertyPage* page : m_pages)
        anyChanged = anyChanged || page->Changed();
    m_cmdApply->setEnabled(anyChanged);
}

void PropertyPageHost::okClicked() {
    if (applyChanges())
        accept();
}
