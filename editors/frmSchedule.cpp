#include "editors/frmSchedule.h"

#include "ProgramIdentity.h"
#include "platform/Help.h"
#include "platform/MessageBoxes.h"
#include "settings/SettingKeys.h"
#include "settings/SettingStorage.h"
#include "settings/SettingsState.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QSpinBox* spinBox(const char* name, int least, int most) {
    auto* box = new QSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(least, most);
    return box;
}

} // namespace

frmSchedule::frmSchedule(QWidget* owner, ScheduleDialogInputs inputs)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      m_inputs(inputs) {
    setObjectName(QStringLiteral("frmSchedule"));
    setWindowTitle(tr("Schedule"));
    setModal(true);
    createControls();
    Form_Load();
}

void frmSchedule::createControls() {
    chkLateLimit = new QCheckBox(tr("Do &not send pages more than"));
    chkLateLimit->setObjectName(QStringLiteral("chkLateLimit"));
    spnLateMinutes = spinBox("spnLateMinutes", 1, 1440);
    chkRetries = new QCheckBox(tr("&Try a failed page again up to"));
    chkRetries->setObjectName(QStringLiteral("chkRetries"));
    spnRetries = spinBox("spnRetries", 1, 10);
    spnRetryMinutes = spinBox("spnRetryMinutes", 1, 1440);
    chkWake = new QCheckBox(tr("&Wake the computer from sleep for the next page"));
    chkWake->setObjectName(QStringLiteral("chkWake"));
    lblWakeUnavailable = new QLabel;
    lblWakeUnavailable->setObjectName(QStringLiteral("lblWakeUnavailable"));
    lblWakeUnavailable->setWordWrap(true);

    auto* rules = new QGridLayout;
    rules->addWidget(chkLateLimit, 0, 0);
    rules->addWidget(spnLateMinutes, 0, 1);
    rules->addWidget(new QLabel(tr("minutes late")), 0, 2, 1, 3);
    rules->addWidget(chkRetries, 1, 0);
    rules->addWidget(spnRetries, 1, 1);
    rules->addWidget(new QLabel(tr("times,")), 1, 2);
    rules->addWidget(spnRetryMinutes, 1, 3);
    rules->addWidget(new QLabel(tr("minutes apart")), 1, 4);
    rules->addWidget(chkWake, 2, 0, 1, 5);
    rules->addWidget(lblWakeUnavailable, 3, 0, 1, 5);

    cmdOK = new QPushButton(tr("OK"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(tr("Cancel"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdHelp = new QPushButton(tr("&Help"));
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {cmdOK, cmdCancel, cmdHelp})
        buttons->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rules);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(chkLateLimit, &QCheckBox::toggled, this, &frmSchedule::enableFields);
    connect(chkRetries, &QCheckBox::toggled, this, &frmSchedule::enableFields);
    connect(cmdOK, &QPushButton::clicked, this, &frmSchedule::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSchedule::reject);
    connect(cmdHelp, &QPushButton::clicked, this,
            [this] { m_inputs.HelpFile.ShowContext(Help::ScheduleContext); });
}

// The rules as the shared settings hold them; a rule that is off shows the
// value it had by default.
void frmSchedule::Form_Load() {
    const SettingsState& settings = m_inputs.Settings;
    chkLateLimit->setChecked(settings.LateLimitMinutes > 0);
    spnLateMinutes->setValue(settings.LateLimitMinutes > 0 ? settings.LateLimitMinutes : 15);
    chkRetries->setChecked(settings.Retries > 0);
    spnRetries->setValue(settings.Retries > 0 ? settings.Retries : 3);
    spnRetryMinutes->setValue(settings.RetryMinutes);
    const bool wakeAvailable = m_inputs.WakeUnavailable.isEmpty();
    chkWake->setChecked(settings.WakeForNextPage && wakeAvailable);
    chkWake->setEnabled(wakeAvailable);
    lblWakeUnavailable->setVisible(!wakeAvailable);
    lblWakeUnavailable->setText(tr("Not available: %1.").arg(m_inputs.WakeUnavailable));
    enableFields();
}

void frmSchedule::enableFields() {
    spnLateMinutes->setEnabled(chkLateLimit->isChecked());
    spnRetries->setEnabled(chkRetries->isChecked());
    spnRetryMinutes->setEnabled(chkRetries->isChecked());
}

// Stored through the setting keys, which check each value as --set does;
// the first refusal is shown and nothing more is stored.
void frmSchedule::cmdOK_Click() {
    const QList<std::pair<QString, QString>> values = {
        {QStringLiteral("late-limit"),
         QString::number(chkLateLimit->isChecked() ? spnLateMinutes->value() : 0)},
        {QStringLiteral("retries"),
         QString::number(chkRetries->isChecked() ? spnRetries->value() : 0)},
        {QStringLiteral("retry-minutes"), QString::number(spnRetryMinutes->value())},
        {QStringLiteral("wake-for-next-page"),
         chkWake->isChecked() ? QStringLiteral("on") : QStringLiteral("off")},
    };
    for (const auto& [name, value] : values) {
        const SettingKey* key = SettingKeys::find(name);
        QString failure = key->check(value, m_inputs.Storage);
        if (failure.isEmpty())
            failure = key->write(m_inputs.Storage, value);
        if (!failure.isEmpty()) {
            m_inputs.Boxes.show(failure, MessageBoxes::Icon::Exclamation, MessageBoxes::Buttons::Ok,
                                ProgramIdentity::Title);
            return;
        }
    }
    SettingsState& settings = m_inputs.Settings;
    settings.LateLimitMinutes = chkLateLimit->isChecked() ? spnLateMinutes->value() : 0;
    settings.Retries = chkRetries->isChecked() ? spnRetries->value() : 0;
    settings.RetryMinutes = spnRetryMinutes->value();
    settings.WakeForNextPage = chkWake->isChecked();
    accept();
}
