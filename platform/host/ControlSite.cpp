/*
 * Asks the installed rule about a change and passes change notices on as a signal.
 */
#include "platform/host/ControlSite.h"

bool ControlSite::canPropertyChange(const QString& name) const {
    return !m_permission || m_permission(name);
}

void ControlSite::propertyChanged(const QString& name) {
    emit propertyChangeNotified(name);
}
