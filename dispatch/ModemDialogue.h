#pragma once

#include "DialCommands.h"
#include "PageAttempt.h"
#include "PageRequest.h"
#include "PageSender.h"

#include <QDate>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

class Clock;
class MessageBoxes;
class MousePointer;
class PageRecorder;
class SerialControl;
struct SettingsState;

// Delivers a page through the modem on the serial port: encodes the message,
// cuts the paging sequence, then sends "AT", the dial commands and "ATH",
// waiting for "OK" after each but the last. While it waits it keeps the event
// loop running, so windows repaint and the serial control's events arrive,
// without keeping a processor busy.
//
// One dialogue serves one serial control for the whole run: it owns the
// control's event handler, so a second dialogue on the same control is
// refused. A page is never started while another one runs.
class ModemDialogue final : public PageSender {
public:
    ModemDialogue(const SettingsState& settings, SerialControl& MSComm1, const Clock& clock,
                  MessageBoxes& boxes, MousePointer& pointer);
    ~ModemDialogue() override;

    ModemDialogue(const ModemDialogue&) = delete;
    ModemDialogue& operator=(const ModemDialogue&) = delete;

    // Pages one message and returns once the page has ended, with its
    // outcome: sent when every command was answered and the modem hung up,
    // otherwise the failure and its reason. Failures are reported in message
    // boxes unless unattended execution suppresses them; none escapes.
    //
    // While a page is being sent a further call is refused at once with the
    // outcome Busy: the port and the running page are left alone.
    //
    // The request says who asks for the page, for the record only. Every
    // call, a refused one included, gives one record to the recorder (when
    // one is set), the same record it returns: the outcome in the dialogue's
    // own terms and the device the port resolved to. A failure is recorded
    // when it happens, before its message box; a page that went through when
    // it has ended.
    PageAttempt SendPage(const QString& PendingMessage, const PageRequest& request = {}) override;

    // Whether a page is being sent: SendPage has begun one and not returned.
    bool isSending() const override { return m_sending; }

    // Cuts the running page short: the dialogue gives up at its next look,
    // sends nothing more, closes the port and returns the page as failed.
    // Nothing happens when no page is being sent.
    void abort() override;

    // The page log, or nullptr for none. Not owned.
    void setRecorder(PageRecorder* recorder) { m_recorder = recorder; }
    PageRecorder* recorder() const override { return m_recorder; }

    // Waits up to 30 seconds for "OK" after a command, then pauses about a
    // second; gives the page up on time-out.
    void WaitForModemOK();

    // The serial control's event handler: an error event gives the running page up.
    void OnComm();

    static constexpr int DialChunkLength = DialCommand::ChunkLength;

private:
    double now() const;
    void yieldUntil(double deadline, double monotonicLimit);
    void send(const QString& command);
    void showStop(const QString& text);
    void openPort(const PageRequest& request);
    void beginRecord(PageAttempt& attempt, const QString& PendingMessage,
                     const PageRequest& request) const;
    void endRecord(PageAttempt& attempt) const;
    // The first reason the running page stopped for is the one recorded, at once.
    void noteFailure(PageAttempt::Outcome outcome, const QString& detail);

    const SettingsState& m_settings;
    SerialControl& m_MSComm1;
    const Clock& m_clock;
    MessageBoxes& m_boxes;
    MousePointer& m_pointer;
    QDate m_firstDay;          // the date the current wait began on; time counts on across midnight
    QTimer m_wake;             // ends a wait for events at its deadline
    QElapsedTimer m_waitWatch; // monotonic time since the current wait began
    PageRecorder* m_recorder = nullptr; // receives the record of each call; not owned
    PageAttempt m_attempt;              // the record of the running page
    bool m_recorded = false;            // the running page's record has been handed over
    bool m_retryFollows = false;        // the running page is tried again on a temporary failure
    QString m_lastCommand;              // the command last sent, without its carriage return
    bool m_sending = false;             // SendPage is running a page
    bool m_aborted = false;             // the running page has been given up
};
