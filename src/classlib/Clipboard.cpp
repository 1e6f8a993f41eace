/*
 * Hands the text to Qt's clipboard, or drops it when there is none.
 */
#include "classlib/Clipboard.h"

#include "classlib/QtText.h"

#include <QClipboard>
#include <QGuiApplication>

namespace classlib {

void CopyToClipboard(const std::string& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(Q(text));
}

} // namespace classlib
