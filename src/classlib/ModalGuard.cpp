/*
 * Counts the live ModalScope objects, which may nest, and reports a modal state while that count
 * is above zero or Qt has an active modal widget.
 */
#include "classlib/ModalGuard.h"

#include <QApplication>

namespace classlib {

namespace {

int openScopes = 0;

} // namespace

ModalScope::ModalScope() {
    ++openScopes;
}

ModalScope::~ModalScope() {
    --openScopes;
}

bool ModalWindowOpen() {
    if (openScopes > 0)
        return true;
    // The cast yields null without a widget application, so the widget query is skipped then.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
           QApplication::activeModalWidget() != nullptr;
}

} // namespace classlib
