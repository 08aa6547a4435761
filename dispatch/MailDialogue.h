#pragma once

#include "dispatch/ChannelSender.h"
#include "dispatch/ClockedWait.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class QProcess;
struct DeliverySettings;

// A page as e-mail to the carrier's gateway (5551234@gateway.example),
// handed to this machine's mail system the way cron and system daemons hand
// it mail: the mail program (sendmail, or one that takes mail as it does) is
// run as "PROGRAM -t -oi" without a shell, and reads the message from its
// standard input: the To, From and Subject lines, the MIME lines of plain
// UTF-8 text, a blank line and the message as the body. Its recipient is
// taken from the To line, so no address ever stands among its arguments.
// The addresses and the subject are checked again before anything runs
// (the settings file can be edited by hand): nothing in them can add a
// header line or a recipient.
//
// The program's exit status decides: 0 is sent; EX_TEMPFAIL (75, the mail
// server cannot be reached or is busy for now) and a time-out (the program
// is then killed) may pass and are tried again when retries are set; any
// other status (a recipient the server refuses) or a crash is a refusal. The
// reason is the program's standard error, on one line and cut short; a
// program that cannot be started is named with the system's reason. The
// process runs on the event loop (the window repaints, a second page is
// refused as Busy).
class MailDialogue final : public ChannelSender {
public:
    MailDialogue(const SettingsState& settings, const Clock& clock, MessageBoxes& boxes,
                 MousePointer& pointer);
    ~MailDialogue() override;

    // The longest reason taken from the program's standard error, in characters.
    static constexpr qsizetype LongestReason = 300;

    DeliveryChannel channel() const override { return DeliveryChannel::Mail; }
    void abort() override;

    // The program a page runs and its arguments.
    static QString program(const DeliverySettings& settings);
    static QStringList arguments();
    // The message as written to the program's standard input.
    static QByteArray plannedInput(const DeliverySettings& settings, const QString& message);
    // What keeps the settings from going into a mail as they are, or empty.
    static QString addressProblem(const DeliverySettings& settings);

protected:
    QString settingsProblem(const QString& message) const override;
    QString prepare() override;
    void deliver(const QString& message, const PageRequest& request) override;
    void release() override;

private:
    // The program's reason: its standard error on one line, or empty.
    QString reason() const;
    // "the mail program /usr/sbin/sendmail" and its reason after a colon, when it gave one.
    QString failure(const QString& what) const;

    ClockedWait m_wait;
    std::unique_ptr<QProcess> m_process; // made for each page
    QByteArray m_errors;                 // its standard error, up to a bound
    bool m_aborted = false;              // the page was given up
};
