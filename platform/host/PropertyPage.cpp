/*
 * Holds a page's selection through guarded pointers and announces its edit mark when that mark
 * changes.
 */
#include "platform/host/PropertyPage.h"

PropertyPage::PropertyPage(const QString& caption, QWidget* parent)
    : QWidget(parent), m_caption(caption) {
    setWindowTitle(caption);
}

QList<QObject*> PropertyPage::SelectedControls() const {
    QList<QObject*> result;
    for (const QPointer<QObject>& control : m_selected) {
        // The QPointer is null if its control was destroyed after the selection was set.
        if (control)
            result.append(control.data());
    }
    return result;
}

void PropertyPage::setSelectedControls(const QList<QObject*>& controls) {
    m_selected.clear();
    for (QObject* control : controls)
        m_selected.append(control);
}

void PropertyPage::setChanged(bool changed) {
    // Repeating the same state emits no signal.
    if (m_changed == changed)
        return;
    m_changed = changed;
    emit changedMarkChanged(changed);
}
