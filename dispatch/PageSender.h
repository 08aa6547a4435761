#pragma once

#include "dispatch/PageAttempt.h"
#include "dispatch/PageRequest.h"

#include <QString>

class PageRecorder;

// What pages a message: the schedule, the test pages and the command line
// page through one of these and get the page's record back. One page at a
// time: a call while a page is being sent is refused at once (Busy).
class PageSender {
public:
    virtual ~PageSender() = default;

    // Pages one message and returns once the page has ended, with its outcome.
    virtual PageAttempt SendPage(const QString& PendingMessage,
                                 const PageRequest& request = {}) = 0;
    // Whether a page is being sent.
    virtual bool isSending() const = 0;
    // Cuts the running page short; nothing happens when none runs.
    virtual void abort() = 0;
    // Where the records of its pages go (the page log), or nullptr; what the
    // schedule finds missed is recorded there too.
    virtual PageRecorder* recorder() const { return nullptr; }
};
