#pragma once

#include "DialCommands.h"
#include "DispatchState.h"
#include "PageAttempt.h"
#include "PageRequest.h"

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
class ModemDialogue {
public:
    ModemDialogue(const SettingsState& settings, DispatchState& state, SerialControl& MSComm1,
                  const Clock& clock, MessageBoxes& boxes, MousePointer& pointer);
    ~ModemDialogue();

    ModemDialogue(const ModemDialogue&) = delete;
    ModemDialogue& operator=(const ModemDialogue&) = delete;

    // Pages one message; the outcome is left in ModemAbort (0 = everything was
    // answered and the modem hung up). Failures are reported in message boxes
    // unless unattended execution suppresses them; none escapes.
    //
    // While a page is being sent (SendingBusy set) a further call returns
    // false at once: the port, SendingBusy and ModemAbort stay the running
    // page's. Otherwise it returns true once the page has ended.
    //
    // The request says who asks for the page, for the record only. Every
    // call, a refused one included, gives one record to the recorder (when
    // one is set): the outcome in the dialogue's own terms and the device the
    // port resolved to. A failure is recorded when it happens, before its
    // message box; a page that went through when it has ended.
    bool SendPage(const QString& PendingMessage, const PageRequest& request = {});

    // The page log, or nullptr for none. Not owned.
    void setRecorder(PageRecorder* recorder) { m_recorder = recorder; }

    // Waits up to 30 seconds for "OK" after a command, then pauses about a
    // second; sets ModemAbort on time-out.
    void WaitForModemOK();

    // The serial control's event handler: an error event aborts the dialogue.
    void OnComm();

    static constexpr int DialChunkLength = DialCommand::ChunkLength;

private:
    double now() const;
    void yieldUntil(double deadline, double monotonicLimit);
    void send(const QString& command);
    void showStop(const QString& text);
    QDateTime clockNow() const;
    void beginRecord(PageAttempt& attempt, const QString& PendingMessage,
                     const PageRequest& request) const;
    void endRecord(PageAttempt& attempt) const;
    // The first reason the running page stopped for is the one recorded, at once.
    void noteFailure(PageAttempt::Outcome outcome, const QString& detail);

    const SettingsState& m_settings;
    DispatchState& m_state;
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
    QString m_lastCommand;              // the command last sent, without its carriage return
};
