#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

// The data-binding side of a control's host. Before a bound property changes
// the control asks whether it may; after it changed the control says so. A
// host without data binding allows every change and merely passes the
// notice on to whoever listens.
class ControlSite : public QObject {
    Q_OBJECT
public:
    using Permission = std::function<bool(const QString& name)>;

    explicit ControlSite(QObject* parent = nullptr) : QObject(parent) {}

    // Whether the property may change now; true unless a permission rule says otherwise.
    bool canPropertyChange(const QString& name) const;
    // Tells the host (and every listener of propertyChangeNotified) that a property changed.
    void propertyChanged(const QString& name);

    // Installs the host's rule for canPropertyChange; an empty rule allows everything.
    void setPermission(Permission permission) { m_permission = std::move(permission); }

    // Makes this site the data-binding host of a control that asks through
    // setCanPropertyChange and reports through its PropertyChanged signal.
    // Once the site is gone the control's changes are allowed again.
    template <typename Control> void attach(Control* control) {
        QPointer<ControlSite> site(this);
        control->setCanPropertyChange(
            [site](const QString& name) { return !site || site->canPropertyChange(name); });
        connect(control, &Control::PropertyChanged, this, &ControlSite::propertyChanged);
    }

signals:
    void propertyChangeNotified(const QString& name);

private:
    Permission m_permission; // empty: every change is allowed
};
