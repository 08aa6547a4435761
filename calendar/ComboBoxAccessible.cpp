/*
 * Gives chosen drop-down lists an accessible interface that keeps name and value apart. keepName
 * installs a factory once and marks the list with a property; when Qt later asks for the list's
 * interface, the factory sees the mark and creates a ComboBoxAccessible. Unmarked objects get null
 * from it, so Qt goes on to its other factories.
 */
#include "calendar/ComboBoxAccessible.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Marks the lists that take this interface.
constexpr char kKeepName[] = "tqAccessibleKeepsName";

QAccessibleInterface* interfaceFor(const QString&, QObject* object) {
    auto* list = qobject_cast<QComboBox*>(object);
    if (list && list->property(kKeepName).toBool())
        return new ComboBoxAccessible(list);
    return nullptr;
}

} // namespace

ComboBoxAccessible::ComboBoxAccessible(QComboBox* list)
    : QAccessibleWidget(list, QAccessible::ComboBox) {}

void ComboBoxAccessible::keepName(QComboBox* list) {
    // Factories installed later are asked first, so ours comes before Qt's.
    static const bool installed = [] {
        QAccessible::installFactory(interfaceFor);
        return true;
    }();
    Q_UNUSED(installed);
    list->setProperty(kKeepName, true);
}

QComboBox* ComboBoxAccessible::list() const {
    // The cast holds because the constructor takes nothing but a QComboBox.
    return static_cast<QComboBox*>(widget());
}

QString ComboBoxAccessible::text(QAccessible::Text t) const {
    // Only the value is answered here; the name and other texts come from QAccessibleWidget, which
    // knows accessible names and buddy labels.
    if (t == QAccessible::Value)
        return list()->isEditable() ? list()->lineEdit()->text() : list()->currentText();
    return QAccessibleWidget::text(t);
}

int ComboBoxAccessible::childCount() const {
    return list()->view() ? 1 : 0;
}

QAccessibleInterface* ComboBoxAccessible::child(int index) const {
    if (index == 0 && list()->view())
        return QAccessible::queryAccessibleInterface(list()->view());
    return nullptr;
}

// The popup's view is the only child, at index 0; anything else, null included, gives -1.
int ComboBoxAccessible::indexOfChild(const QAccessibleInterface* child) const {
    return child && list()->view() && child->object() == list()->view() ? 0 : -1;
}

QAccessible::State ComboBoxAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = list()->isVisible() && list()->view() && list()->view()->isVisible();
    state.editable = list()->isEditable();
    return state;
}

QStringList ComboBoxAccessible::actionNames() const {
    return QAccessibleWidget::actionNames() << showMenuAction() << pressAction();
}

void ComboBoxAccessible::doAction(const QString& actionName) {
    // Both of the list's own actions do the same: they close an open popup and open a closed one.
    if (actionName != showMenuAction() && actionName != pressAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    if (list()->view() && list()->view()->isVisible())
        list()->hidePopup();
    else
        list()->showPopup();
}

QStringList ComboBoxAccessible::keyBindingsForAction(const QString& actionName) const {
    if (actionName == showMenuAction() || actionName == pressAction())
        return {};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}
