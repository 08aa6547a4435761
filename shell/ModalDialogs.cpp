#include "shell/ModalDialogs.h"

#include "shell/frmAbout.h"

#ifdef TQ_HAVE_EDITORS
#include "editors/frmItem.h"
#include "editors/frmNewItem.h"
#endif
#ifdef TQ_HAVE_SETTINGS_DIALOG
#include "settings/dialog/frmSetting.h"
#endif

void ModalDialogs::showNewItem([[maybe_unused]] QWidget* owner,
                               [[maybe_unused]] ItemEditorInputs inputs) {
#ifdef TQ_HAVE_EDITORS
    frmNewItem dialog(owner, inputs);
    dialog.exec();
#endif
}

void ModalDialogs::showItem([[maybe_unused]] QWidget* owner,
                            [[maybe_unused]] ItemEditorInputs inputs) {
#ifdef TQ_HAVE_EDITORS
    frmItem dialog(owner, inputs);
    dialog.exec();
#endif
}

void ModalDialogs::showSetting([[maybe_unused]] QWidget* owner,
                               [[maybe_unused]] SettingDialogInputs inputs) {
#ifdef TQ_HAVE_SETTINGS_DIALOG
    frmSetting dialog(owner, inputs);
    dialog.exec();
#endif
}

void ModalDialogs::showAbout(QWidget* owner) {
    frmAbout dialog(owner);
    dialog.exec();
}

bool ModalDialogs::haveItemDialogs() {
#ifdef TQ_HAVE_EDITORS
    return true;
#else
    return false;
#endif
}

bool ModalDialogs::haveSettingDialog() {
#ifdef TQ_HAVE_SETTINGS_DIALOG
    return true;
#else
    return false;
#endif
}
