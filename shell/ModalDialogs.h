#pragma once

#include "shell/DesktopDialogs.h"

// The program's own dialogs: frmNewItem, frmItem, frmSetting, frmDelivery, frmSchedule,
// frmRecipients, frmAbout and frmImport, each run modally over its owner, and the desktop's
// file dialogs.
class ModalDialogs final : public DesktopDialogs {
public:
    void showNewItem(QWidget* owner, ItemEditorInputs inputs) override;
    void showItem(QWidget* owner, ItemEditorInputs inputs) override;
    void showSetting(QWidget* owner, SettingDialogInputs inputs) override;
    void showDelivery(QWidget* owner, DeliveryDialogInputs inputs) override;
    void showSchedule(QWidget* owner, ScheduleDialogInputs inputs) override;
    void showRecipients(QWidget* owner, RecipientsDialogInputs inputs) override;
    void showAbout(QWidget* owner) override;
    QString chooseExportFile(QWidget* owner) override;
    QString chooseImportFile(QWidget* owner) override;
    std::optional<CalendarImport::Plan> confirmImport(QWidget* owner,
                                                      ImportPreviewInputs inputs) override;
};
