#pragma once

#include "editors/DeliveryDialogInputs.h"
#include "editors/ItemEditorInputs.h"
#include "editors/SettingDialogInputs.h"

class QWidget;

// The modal dialogs the main window opens: each is shown owned by the main
// window and returns when it closes. The program shows the real dialogs
// (ModalDialogs); window tests record which dialog opened and with what.
class DesktopDialogs {
public:
    virtual ~DesktopDialogs() = default;

    virtual void showNewItem(QWidget* owner, ItemEditorInputs inputs) = 0;
    virtual void showItem(QWidget* owner, ItemEditorInputs inputs) = 0;
    virtual void showSetting(QWidget* owner, SettingDialogInputs inputs) = 0;
    virtual void showDelivery(QWidget* owner, DeliveryDialogInputs inputs) = 0;
    virtual void showAbout(QWidget* owner) = 0;
};
