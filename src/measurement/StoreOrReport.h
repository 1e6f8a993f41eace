#pragma once

#include <functional>
#include <string>

// Stores a test through `store` (a data manager's add, true when stored). When it was not
// stored the user sees one error box: `failedText` and, below it, the reasons the database
// gave, whether it reported them in boxes of its own or threw them. What the database reports
// on a store that succeeds is shown as it is. False when the test was not stored.
// User-interface thread only.
bool StoreOrReport(const std::function<bool()>& store, const std::string& failedText);
