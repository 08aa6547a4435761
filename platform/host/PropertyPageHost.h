#pragma once

#include <QDialog>
#include <QList>
#include <QObject>

class MessageBoxes;
class PropertyPage;
class QPushButton;
class QTabWidget;

// A small property-page dialog: the pages side by side in tabs, with OK,
// Cancel and Apply. Setting the selection loads every page from it; Apply
// writes the pages that carry edits and leaves the dialog open, OK writes
// them and closes, Cancel closes without writing. A setting the edited
// control refuses is reported in a message box and keeps the dialog open.
class PropertyPageHost : public QDialog {
    Q_OBJECT
public:
    PropertyPageHost(MessageBoxes& boxes, QWidget* parent = nullptr);

    // Adds a page as the next tab; the dialog takes ownership.
    void addPage(PropertyPage* page);
    QList<PropertyPage*> pages() const { return m_pages; }

    // Hands the controls to every page and raises their SelectionChanged.
    void setSelectedControls(const QList<QObject*>& controls);

    // Raises ApplyChanges on every page whose Changed mark is set and clears
    // the mark; returns false when a page's edit was refused.
    bool applyChanges();

    QTabWidget* tabs() const { return m_tabs; }
    QPushButton* okButton() const { return m_cmdOK; }
    QPushButton* cancelButton() const { return m_cmdCancel; }
    QPushButton* applyButton() const { return m_cmdApply; }

private:
    void updateApplyButton();
    void okClicked();

    MessageBoxes& m_boxes;
    QList<PropertyPage*> m_pages;
    QTabWidget* m_tabs;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
    QPushButton* m_cmdApply; // enabled while a page carries unapplied edits
};
