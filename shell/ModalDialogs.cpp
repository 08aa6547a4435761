#include "shell/ModalDialogs.h"

#include "editors/frmDelivery.h"
#include "editors/frmImport.h"
#include "editors/frmItem.h"
#include "editors/frmNewItem.h"
#include "editors/frmRecipients.h"
#include "editors/frmSchedule.h"
#include "editors/frmSetting.h"
#include "shell/frmAbout.h"

#include <QDir>
#include <QFileDialog>

namespace {

const QString CalendarFiles = QStringLiteral("iCalendar files (*.ics);;All files (*)");

} // namespace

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

void ModalDialogs::showSchedule(QWidget* owner, ScheduleDialogInputs inputs) {
    frmSchedule dialog(owner, inputs);
    dialog.exec();
}

void ModalDialogs::showRecipients(QWidget* owner, RecipientsDialogInputs inputs) {
    frmRecipients dialog(owner, inputs);
    dialog.exec();
}

void ModalDialogs::showAbout(QWidget* owner) {
    frmAbout dialog(owner);
    dialog.exec();
}

QString ModalDialogs::chooseExportFile(QWidget* owner) {
    return QFileDialog::getSaveFileName(owner, QStringLiteral("Export"),
                                        QDir::home().filePath(QStringLiteral("pager-items.ics")),
                                        CalendarFiles);
}

QString ModalDialogs::chooseImportFile(QWidget* owner) {
    return QFileDialog::getOpenFileName(owner, QStringLiteral("Import"), QDir::homePath(),
                                        CalendarFiles);
}

std::optional<CalendarImport::Plan> ModalDialogs::confirmImport(QWidget* owner,
                                                                ImportPreviewInputs inputs) {
    frmImport dialog(owner, std::move(inputs));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.plan();
}
