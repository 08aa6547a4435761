#pragma once

#include "editors/DeliveryDialogInputs.h"
#include "editors/ImportPreviewInputs.h"
#include "editors/ItemEditorInputs.h"
#include "editors/RecipientsDialogInputs.h"
#include "editors/ScheduleDialogInputs.h"
#include "editors/SettingDialogInputs.h"

#include <optional>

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
    virtual void showSchedule(QWidget* owner, ScheduleDialogInputs inputs) = 0;
    virtual void showRecipients(QWidget* owner, RecipientsDialogInputs inputs) = 0;
    virtual void showAbout(QWidget* owner) = 0;
    // The files of File > Export... and File > Import...: the path chosen,
    // or empty when the user cancels.
    virtual QString chooseExportFile(QWidget* owner) = 0;
    virtual QString chooseImportFile(QWidget* owner) = 0;
    // What an import adds and skips (frmImport): the plan the user accepts,
    // or nothing when cancelled.
    virtual std::optional<CalendarImport::Plan> confirmImport(QWidget* owner,
                                                              ImportPreviewInputs inputs) = 0;
};
