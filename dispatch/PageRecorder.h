#pragma once

struct PageAttempt;

// Receives the record of every call of SendPage once the call has ended (a
// refused call at once). Recording must not throw; the page is over by then
// and nothing the recorder does changes it.
class PageRecorder {
public:
    virtual ~PageRecorder() = default;
    virtual void record(const PageAttempt& attempt) = 0;
};
