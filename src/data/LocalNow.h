#pragma once

#include "classlib/DateTime.h"

// The current local date and time as a date-time value (days since 30 December 1899).
classlib::DateTime LocalNow();
