/*
 * Runs the configured mail program once for each page, writes the whole mail to its standard input
 * and turns the way it ends into an outcome. prepare clears the abort flag and the error bytes of
 * the page before, deliver starts the program and watches it, and release kills what still runs
 * and drops the process. deliver returns normally only for exit status 0; every other ending
 * leaves it as a PageFailure. The waits look at m_aborted again and again, which is how abort
 * reaches a running page.
 */
#include "dispatch/MailDialogue.h"

#include "dispatch/PageFailure.h"
#include "dispatch/SecondsText.h"
#include "platform/VisibleText.h"
#include "settings/SettingValidators.h"
#include "settings/SettingsState.h"

#include <QProcess>

namespace {

using Outcome = PageAttempt::Outcome;

// sysexits.h: "temporary failure; the user is invited to retry", what a
// mail program answers when the mail server cannot be reached or is busy.
constexpr int MailTempFailStatus = 75;
// The program's standard error kept at most, in bytes.
constexpr qsizetype MailErrorsKept = 4096;
// Seconds a killed program is given to be gone.
constexpr int MailKillWait = 5;

bool isAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() > 0x7f)
            return false;
    return true;
}

// A subject beyond ASCII as encoded words (RFC 2047) of at most 45 bytes of
// UTF-8 each, on folded lines, whole characters in each word.
QByteArray mailSubjectField(const QString& subject) {
    // Latin-1 loses nothing here, since every character is at most 0x7f.
    if (isAscii(subject))
        return subject.toLatin1();
    // 45 bytes become 60 base64 characters, and the 12 characters around them make a word of 72,
    // within the 75 that RFC 2047 allows.
    QList<QByteArray> words;
    QByteArray word;
    for (qsizetype at = 0; at < subject.size();) {
        // A surrogate pair is taken as one character: either half converted alone would come out
        // as a replacement character.
        const qsizetype length =
            subject.at(at).isHighSurrogate() && at + 1 < subject.size() ? 2 : 1;
        const QByteArray character = subject.mid(at, length).toUtf8();
        // With two-byte letters, 22 fill a word to 44 bytes; the 23rd would make 46, so it opens
        // the next word.
        if (word.size() + character.size() > 45) {
            words.append(word);
            word.clear();
        }
        word += character;
        at += length;
    }
    // Never empty: a subject that gets here has at least one character, and the loop adds each one
    // after any split.
    words.append(word);
    QByteArray field;
    // The space after the line break marks a continued header line; without it the next word would
    // be read as a header of its own.
    for (const QByteArray& part : words)
        field += (field.isEmpty() ? "" : "\n ") + ("=?UTF-8?B?" + part.toBase64() + "?=");
    return field;
}

} // namespace

MailDialogue::MailDialogue(const SettingsState& settings, const Clock& clock, MessageBoxes& boxes,
                           MousePointer& pointer)
    : ChannelSender(settings, clock, boxes, pointer), m_wait(clock) {}

MailDialogue::~MailDialogue() {
    release();
}

QString MailDialogue::program(const DeliverySettings& settings) {
    return settings.mailSendmail.isEmpty() ? DeliverySettings::DefaultSendmail
                                           : settings.mailSendmail;
}

QStringList MailDialogue::arguments() {
    // -t: the recipients are those of the To line; -oi: a line of a lone dot
    // is text, not the end of the message.
    return {QStringLiteral("-t"), QStringLiteral("-oi")};
}

// The settings go into the header lines unescaped, so addressProblem must have found nothing wrong
// with them first. Blank sender and subject leave their lines out.
QByteArray MailDialogue::plannedInput(const DeliverySettings& settings, const QString& message) {
    QByteArray input = "To: " + settings.mailAddress.toLatin1() + '\n';
    if (!settings.mailFrom.isEmpty())
        input += "From: " + settings.mailFrom.toLatin1() + '\n';
    if (!settings.mailSubject.isEmpty())
        input += "Subject: " + mailSubjectField(settings.mailSubject) + '\n';
    input += "MIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\n";
    if (!isAscii(message))
        input += "Content-Transfer-Encoding: 8bit\n";
    // The empty line ends the headers; what follows is body, even if it looks like a header.
    return input + '\n' + message.toUtf8() + '\n';
}

// Gives the first problem found. A blank sender is allowed and skipped, while the recipient, the
// subject and the program are put to their validators even when blank.
QString MailDialogue::addressProblem(const DeliverySettings& settings) {
    using namespace SettingValidators;
    if (QString problem = mailAddressProblem(
            settings.mailAddress, QStringLiteral("the pager's mail address (mail.address)"));
        !problem.isEmpty())
        return problem;
    if (!settings.mailFrom.isEmpty())
        if (QString problem = mailAddressProblem(
                settings.mailFrom, QStringLiteral("the sender's address (mail.from)"));
            !problem.isEmpty())
            return problem;
    if (QString problem = mailSubjectProblem(settings.mailSubject); !problem.isEmpty())
        return problem + QStringLiteral(" (mail.subject)");
    if (QString problem = sendmailProblem(settings.mailSendmail); !problem.isEmpty())
        return problem + QStringLiteral(" (mail.sendmail)");
    return QString();
}

// Only sets the flag; the waits in deliver see it at their next look, and release then ends the
// program.
void MailDialogue::abort() {
    if (isSending())
        m_aborted = true;
}

QString MailDialogue::settingsProblem(const QString&) const {
    const DeliverySettings& delivery = settings().Delivery;
    if (delivery.mailTimeout < 1 || delivery.mailTimeout > 300)
        return QStringLiteral("the mail time-out (mail.timeout) is %1; it is 1 to 300 seconds")
            .arg(delivery.mailTimeout);
    return addressProblem(delivery);
}

// A flag left set by an aborted page would end the next one at its first look, and old error text
// would be given as its reason.
QString MailDialogue::prepare() {
    m_aborted = false;
    m_errors.clear();
    return settings().Delivery.mailAddress;
}

void MailDialogue::deliver(const QString& message, const PageRequest&) {
    const DeliverySettings& delivery = settings().Delivery;
    m_process = std::make_unique<QProcess>();
    // Nothing here reads the standard output, so it is discarded rather than left to pile up in
    // the QProcess.
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->start(program(delivery), arguments());
    const auto pullErrors = [this] {
        const QByteArray more = m_process->readAllStandardError();
        // Everything waiting is read, but only what still fits is kept: with 4000 bytes held and
        // 200 arriving, 96 are added.
        m_errors += more.left(MailErrorsKept - m_errors.size());
    };
    // The start and the run each get the full time-out, so a setting of 60 can hold a page for
    // about 120 seconds.
    m_wait.until([this] { return m_aborted || m_process->state() != QProcess::Starting; },
                 delivery.mailTimeout);
    // NotRunning alone is not enough: a quick program may have started and ended already.
    if (m_process->state() == QProcess::NotRunning && m_process->error() == QProcess::FailedToStart)
        throw PageFailure{Outcome::BadSetting,
                          QStringLiteral("the mail program %1 could not be started: %2")
                              .arg(program(delivery), m_process->errorString())};
    m_process->write(plannedInput(delivery, message));
    // The channel closes once the queued bytes are written. With -oi, this end of input is what
    // tells the program that the message is complete.
    m_process->closeWriteChannel();
    const bool ended = m_wait.until(
        [&] {
            pullErrors();
            return m_aborted || m_process->state() == QProcess::NotRunning;
        },
        delivery.mailTimeout);
    // Takes what arrived after the last look, before failure builds its text from m_errors.
    pullErrors();
    // Asked first, because an abort also ends the wait and the program may then still be running,
    // with no exit status to judge.
    if (m_aborted)
        throw PageFailure{Outcome::NoConnection, QStringLiteral("the page was aborted")};
    if (!ended)
        throw PageFailure{
            Outcome::NoAnswer,
            failure(
                QStringLiteral("did not end within %1").arg(secondsText(delivery.mailTimeout)))};
    // The exit code means something only after a normal exit, so a crash is ruled out before it is
    // read.
    if (m_process->exitStatus() == QProcess::CrashExit)
        throw PageFailure{Outcome::Rejected, failure(QStringLiteral("crashed"))};
    if (const int status = m_process->exitCode(); status != 0)
        throw PageFailure{status == MailTempFailStatus ? Outcome::NoConnection : Outcome::Rejected,
                          failure(QStringLiteral("ended with status %1").arg(status))};
}

// Does nothing without a process, so the destructor can call it again after a page has been
// released.
void MailDialogue::release() {
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        // kill does not wait for the end, and destroying a QProcess that still runs blocks, so the
        // program is given time to go first.
        m_wait.until([this] { return m_process->state() == QProcess::NotRunning; }, MailKillWait);
    }
    m_process.reset();
}

QString MailDialogue::reason() const {
    QStringList lines;
    // Blank lines are dropped and the rest joined: "a", an empty line and "b" give "a; b".
    for (const QByteArray& line : m_errors.split('\n'))
        if (const QString text = QString::fromUtf8(line).trimmed(); !text.isEmpty())
            lines.append(text);
    QString joined = VisibleText::of(lines.join(QStringLiteral("; ")));
    // A longer text keeps 297 characters and gets three dots, 300 in all.
    if (joined.size() > LongestReason)
        joined = joined.left(LongestReason - 3) + QStringLiteral("...");
    return joined;
}

QString MailDialogue::failure(const QString& what) const {
    const QString told =
        QStringLiteral("the mail program %1 %2").arg(program(settings().Delivery), what);
    const QString because = reason();
    return because.isEmpty() ? told : told + QStringLiteral(": ") + because;
}
