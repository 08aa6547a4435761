#pragma once

struct PageAttempt;

// Receives the record of every call of SendPage once the call has ended (a
// refused call at once). Recording must not throw; the page is over by then
// and nothing the recorder does changes it.
class PageRecorder {
public:
    virtual ~PageRecorder() = default;
    // The page is about to reach the modem: what a recorder keeps of it now
    // outlives the program, should it be killed before the page ends.
    virtual void begin(const PageAttempt&) {}
    virtual void record(const PageAttempt& attempt) = 0;
};

// Hands a page's record to `recorder` (none: nothing happens). The page is
// over by then: a record that could not be kept changes nothing of it.
inline void keepRecord(PageRecorder* recorder, const PageAttempt& attempt) noexcept {
    if (!recorder)
        return;
    try {
        recorder->record(attempt);
    } catch (...) {
    }
}
