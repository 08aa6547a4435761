#pragma once

// The state of the page being sent, shared with the rest of the program: the
// tray reads SendingBusy to refuse opening the window during a page, the test
// page reads ModemAbort to learn whether the page went through.
struct DispatchState {
    short SendingBusy = 0; // -1 while SendPage runs, else 0
    short ModemAbort = 0;  // 0 = the dialogue may go on or went through, 1 = aborted
};
