#pragma once

#include "shell/DesktopDialogs.h"

// The program's own dialogs: frmNewItem, frmItem, frmSetting, frmDelivery and frmAbout,
// each run modally over its owner.
class ModalDialogs final : public DesktopDialogs {
public:
    void showNewItem(QWidget* owner, ItemEditorInputs inputs) override;
    void showItem(QWidget* owner, ItemEditorInputs inputs) override;
    void showSetting(QWidget* owner, SettingDialogInputs inputs) override;
    void showDelivery(QWidget* owner, DeliveryDialogInputs inputs) override;
    void showAbout(QWidget* owner) override;
};
