/*
 * Pushes a wait cursor on Qt's stack of override cursors and pops one entry at the end of the
 * guard's life.
 */
#include "classlib/BusyCursor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace classlib {

namespace {

bool HasGuiApplication() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

BusyCursor::BusyCursor() : active_(HasGuiApplication()) {
    if (active_)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor() {
    if (active_)
        QGuiApplication::restoreOverrideCursor();
}

void BusyCursor::RestoreDefault() {
    if (!HasGuiApplication())
        return;
    // Each restore removes one entry, so nested cursors need the loop.
    while (QGuiApplication::overrideCursor() != nullptr)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace classlib
