#pragma once

#include "shell/DesktopDialogs.h"

// The program's own dialogs: frmNewItem, frmItem, frmSetting and frmAbout,
// each run modally over its owner. A dialog whose library is not part of
// the build opens nothing.
class ModalDialogs final : public DesktopDialogs {
public:
    void showNewItem(QWidget* owner, ItemEditorInputs inputs) override;
    void showItem(QWidget* owner, ItemEditorInputs inputs) override;
    void showSetting(QWidget* owner, SettingDialogInputs inputs) override;
    void showAbout(QWidget* owner) override;

    // Whether the item dialogs and the Setting dialog are part of the build.
    static bool haveItemDialogs();
    static bool haveSettingDialog();
};
