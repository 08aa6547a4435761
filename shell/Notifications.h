#pragma once

#include <QString>

// Passing notices that need nobody to answer them: the program shows them
// as the tray icon's balloon message (which desktops show as a
// notification); tests record them.
class Notifications {
public:
    virtual ~Notifications() = default;
    // Shows the notice where the desktop can; does nothing where it cannot.
    virtual void showMessage(const QString& title, const QString& text) = 0;
};
