#pragma once

namespace classlib {

// The class library's date-time value: days since 30 December 1899, the fraction being the time
// of day.
using DateTime = double;

} // namespace classlib
