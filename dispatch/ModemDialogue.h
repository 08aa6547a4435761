#pragma once

#include "dispatch/ChannelSender.h"
#include "dispatch/ClockedWait.h"
#include "dispatch/DialCommands.h"
#include "dispatch/SplicePagingSequence.h"

#include <QString>
#include <functional>

class SerialControl;

// Delivers a page by tone dialing through the modem on the serial port:
// encodes the message, cuts the paging sequence, then sends "AT", the dial
// commands and "ATH", waiting for "OK" after each but the last.
//
// Beside what every channel does (see ChannelSender), tone dialing speaks
// in its own terms: a key map that lacks codes, a paging sequence that
// cannot be cut and a page longer than a page may dial are refused with
// their own outcomes while the page counts as being sent, and no message is
// refused for its characters. A failure is recorded the moment it happens
// and told then in its own box: the serial layer's description, the modem's
// error event, or the time-out, whose box shows even under unattended
// execution.
//
// One dialogue serves one serial control for the whole run: it owns the
// control's event handler, so a second dialogue on the same control is
// refused.
class ModemDialogue final : public ChannelSender {
public:
    ModemDialogue(const SettingsState& settings, SerialControl& MSComm1, const Clock& clock,
                  MessageBoxes& boxes, MousePointer& pointer);
    ~ModemDialogue() override;

    ModemDialogue(const ModemDialogue&) = delete;
    ModemDialogue& operator=(const ModemDialogue&) = delete;

    DeliveryChannel channel() const override { return DeliveryChannel::Tone; }

    // Cuts the running page short: the dialogue gives up at its next look,
    // sends nothing more, closes the port and returns the page as failed.
    // Nothing happens when no page is being sent.
    void abort() override;

    // Waits up to 30 seconds for "OK" after a command, then pauses about a
    // second; gives the page up on time-out.
    void WaitForModemOK();

    // The serial control's event handler: an error event gives the running page up.
    void OnComm();

    static constexpr int DialChunkLength = DialCommand::ChunkLength;

protected:
    Refusal whyRefused(const QString& message) const override;
    QString settingsProblem(const QString& message) const override;
    QString prepare() override;
    void deliver(const QString& message, const PageRequest& request) override;
    void release() override;

private:
    // The paging sequence with the message, encoded through the key map, in its place.
    PagingSplice spliced(const QString& message) const;
    // Runs a step on the serial control; a failure of it is recorded and
    // told, and gives the page up. False when the step failed.
    bool onTheLine(const std::function<void()>& step, bool opened);
    void openPort(const PageRequest& request);
    void send(const QString& command);
    // The length of a wait of about `seconds` that ends just past a whole
    // second of the clock.
    double toWholeSecond(double seconds) const;

    SerialControl& m_MSComm1;
    const Clock& m_clock;
    ClockedWait m_wait;     // the event loop runs while the modem is waited for
    QString m_lastCommand;  // the command last sent, without its carriage return
    bool m_aborted = false; // the running page has been given up
};
