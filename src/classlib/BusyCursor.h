#pragma once

namespace classlib {

// Shows the hourglass for its lifetime, also when the work in between throws. Guards nest.
// User-interface thread only; without a GUI application it does nothing.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    // Takes every override cursor away, the hourglass of guards still alive included: the
    // default cursor, after a failure that ends the work of whoever set one. Those guards then
    // end without effect.
    static void RestoreDefault();

private:
    bool active_;
};

} // namespace classlib
