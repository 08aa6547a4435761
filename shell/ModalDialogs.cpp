#include "shell/ModalDialogs.h"

#include "editors/frmDelivery.h"
#include "editors/frmItem.h"
#include "editors/frmNewItem.h"
#include "editors/frmSetting.h"
#include "shell/frmAbout.h"

void ModalDialogs::showNewItem(QWidget* owner, ItemEditorInputs inputs) {
    frmNewItem dialog(owner, inputs);
    dialog.exec();
}

void ModalDialogs::showItem(QWidget* owner, ItemEditorInputs inputs) {
    frmItem dialog(owner, inputs);
    dialog.exec();
}

void ModalDialogs::showSetting(QWidget* owner, SettingDialogInputs inputs) {
    frmSetting dialog(owner, inputs);
    dialog.exec();
}

void ModalDialogs::showDelivery(QWidget* owner, DeliveryDialogInputs inputs) {
    frmDelivery dialog(owner, inputs);
    dialog.exec();
}

void ModalDialogs::showAbout(QWidget* owner) {
    frmAbout dialog(owner);
    dialog.exec();
}
