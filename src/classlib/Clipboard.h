#pragma once

#include <string>

namespace classlib {

// Puts the text (UTF-8) on the system clipboard in place of what it held; nothing happens in a
// program without a clipboard (no window application). User-interface thread only.
void CopyToClipboard(const std::string& text);

} // namespace classlib
