#pragma once

namespace classlib {

// Whether a modal window or a message box is open now. Work that a timer of the main loop does
// (the browser's change poll) waits while one is: the nested loop of a modal window dispatches
// the timer, and the code that opened the window still holds pointers it took before.
//
// The message service holds a ModalScope for every message it shows, also when a scripted
// responder answers it; any modal Qt window counts through the application's modal widget.
// User-interface thread only.
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

bool ModalWindowOpen();

} // namespace classlib
