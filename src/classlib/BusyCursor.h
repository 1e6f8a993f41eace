#pragma once

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace classlib {

// Shows the hourglass for its lifetime, also when the work in between throws. Guards nest.
// User-interface thread only; without a GUI application it does nothing.
class BusyCursor {
public:
    BusyCursor()
        : active_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (active_)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~BusyCursor() {
        if (active_)
            QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool active_;
};

} // namespace classlib
