#include "shell/CalendarFileCommands.h"

#include "ProgramIdentity.h"
#include "icalendar/CalendarExport.h"
#include "icalendar/CalendarImport.h"
#include "platform/Clock.h"
#include "platform/MessageBoxes.h"
#include "shell/DesktopDialogs.h"

#include <QFile>
#include <QSaveFile>

CalendarFileCommands::CalendarFileCommands(Services services) : m_services(std::move(services)) {}

void CalendarFileCommands::mnuExport_Click(QWidget* owner) {
    const QString path = m_services.dialogs.chooseExportFile(owner);
    if (path.isEmpty())
        return;
    const CalendarExport::Result exported =
        CalendarExport::exportFolder(m_services.programFolder, m_services.clock.now());
    // Written whole or not at all: a file that was there stays until the new one is complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(exported.text) != exported.text.size() ||
        !file.commit()) {
        fail(QStringLiteral("The items could not be exported to %1:\n%2")
                 .arg(path, file.errorString()));
        return;
    }
    QString text = QStringLiteral("%1 items exported to %2.").arg(exported.events).arg(path);
    if (!exported.skipped.isEmpty())
        text += QStringLiteral("\n\nLeft out:\n") + exported.skipped.join(u'\n');
    m_services.boxes.show(text, MessageBoxes::Icon::Information, MessageBoxes::Buttons::Ok,
                          ProgramIdentity::Title);
}

void CalendarFileCommands::mnuImport_Click(QWidget* owner) {
    const QString path = m_services.dialogs.chooseImportFile(owner);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("%1 could not be read:\n%2").arg(path, file.errorString()));
        return;
    }
    if (file.size() > CalendarImport::LongestFile) {
        fail(QStringLiteral("%1 could not be imported:\nlarger than %2 MiB, more than any "
                            "calendar of pages")
                 .arg(path)
                 .arg(CalendarImport::LongestFile / (1024 * 1024)));
        return;
    }
    const QByteArray text = file.read(CalendarImport::LongestFile);
    const QString folder = m_services.programFolder;
    const auto planned = [text, folder](const CalendarImport::Options& options) {
        return CalendarImport::plan(text, folder, options);
    };
    const CalendarImport::Plan first = planned({});
    if (!first.failure.isEmpty()) {
        fail(QStringLiteral("%1 could not be imported:\n%2").arg(path, first.failure));
        return;
    }
    const auto accepted = m_services.dialogs.confirmImport(owner, {path, planned});
    if (!accepted)
        return;
    const CalendarImport::Result result = CalendarImport::apply(*accepted, folder);
    if (result.added > 0 && m_services.itemsChanged)
        m_services.itemsChanged();
    if (!result.failure.isEmpty())
        fail(QStringLiteral("Only %1 of %2 items could be imported:\n%3")
                 .arg(result.added)
                 .arg(accepted->additions.size())
                 .arg(result.failure));
}

void CalendarFileCommands::fail(const QString& text) {
    m_services.boxes.show(text, MessageBoxes::Icon::Stop, MessageBoxes::Buttons::Ok,
                          ProgramIdentity::Title);
}
