#pragma once

#include "dispatch/PageAttempt.h"
#include "dispatch/PageRequest.h"
#include "dispatch/PageSender.h"

#include <QString>

class Clock;
class MessageBoxes;
class MousePointer;
class PageRecorder;
struct SettingsState;

// What every channel shares around its conversation with the far side, over
// the modem or over the internet: one page at a time (a call meanwhile is
// refused as Busy, with a record of its own), settings that cannot page and
// a message holding control characters refused before anything is reached
// (BadSetting), the record of every call (marked as begun before the far
// side is reached, handed to the recorder once the page has ended), the busy
// pointer while the page runs, and a stop box with the failure's reason
// unless unattended execution keeps boxes away. A failure that will be tried
// again shows no box. A channel supplies its settings' check, where its page
// goes, the page itself (which throws PageFailure when it cannot go on) and
// the letting go of the far side afterwards.
//
// A channel with refusals of its own (tone dialing: a key map, a paging
// sequence) gives them through whyRefused(); one that tells its failures in its
// own words the moment they happen records them with recordFailure() and
// shows them with tell(), and the page's end then leaves them alone.
class ChannelSender : public PageSender {
public:
    ChannelSender(const SettingsState& settings, const Clock& clock, MessageBoxes& boxes,
                  MousePointer& pointer);

    PageAttempt SendPage(const QString& PendingMessage, const PageRequest& request = {}) override;
    bool isSending() const override { return m_sending; }

    // The page log, or nullptr for none. Not owned.
    void setRecorder(PageRecorder* recorder) { m_recorder = recorder; }
    PageRecorder* recorder() const override { return m_recorder; }

    virtual DeliveryChannel channel() const = 0;

protected:
    // Why a page is refused before anything is reached.
    struct Refusal {
        PageAttempt::Outcome outcome = PageAttempt::Outcome::BadSetting;
        QString detail; // for the record; empty when nothing refuses the page
        QString told;   // the stop box's text
        // Recorded and told while the page counts as being sent (a second
        // page meanwhile is refused as Busy), as tone dialing's checks are.
        bool whileSending = false;
    };
    // By default a bad setting told in the words it is recorded with: the
    // channel's settings check, then the message's control characters.
    virtual Refusal whyRefused(const QString& message) const;
    // What keeps the settings or the message from being paged on this
    // channel beside a blank setting it needs (an address it refuses, a
    // message too long); empty when nothing does.
    virtual QString settingsProblem(const QString& message) const = 0;
    // A page begins: the channel gets ready and tells where the page goes,
    // for its record (the device of the port, the carrier's server); empty
    // when that is not known yet. Nothing is marked begun when it throws
    // PageFailure.
    virtual QString prepare() = 0;
    // The page itself: reaches the far side and holds the conversation;
    // throws PageFailure.
    virtual void deliver(const QString& message, const PageRequest& request) = 0;
    // Lets go of the far side, however the page ended. Never fails.
    virtual void release() = 0;

    const SettingsState& settings() const { return m_settings; }
    // The running page's record, for the codes the far side gives.
    PageAttempt& attempt() { return m_attempt; }

    // Records the running page's failure at once, before what follows it: a
    // box that waits all night for somebody holds up neither the record nor
    // the notice of the failure. The first failure is the one recorded; the
    // page's end neither records nor tells it again. Outside a page nothing
    // happens.
    void recordFailure(PageAttempt::Outcome outcome, const QString& detail);
    // A stop box, unless the page's failure will be tried again: that is
    // told once, after the last try.
    void tell(const QString& text);

private:
    // The settings the channel table says it needs, the channel's own
    // settings check, then the message's control characters.
    QString pageRefusal(const QString& message) const;
    bool triedAgain() const;
    void record(PageAttempt& attempt);
    void showStop(const QString& text);

    const SettingsState& m_settings;
    const Clock& m_clock;
    MessageBoxes& m_boxes;
    MousePointer& m_pointer;
    PageRecorder* m_recorder = nullptr; // receives the record of each call; not owned
    PageAttempt m_attempt;              // the record of the running page
    bool m_retryFollows = false;        // the running page is tried again on a temporary failure
    bool m_recorded = false;            // the running page's failure has been recorded
    bool m_sending = false;             // a page is being sent
};
