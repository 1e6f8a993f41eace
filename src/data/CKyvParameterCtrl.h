#pragma once

#include <string>
#include <vector>

// The command-line options of the main program, parsed once. The process-wide object is created
// at first use from the application's arguments and never changes afterwards.
class CKyvParameterCtrl {
public:
    // The one options object, parsed from QCoreApplication::arguments() at the first call (an
    // empty command line when no application object exists yet).
    static CKyvParameterCtrl& Instance();

    // Parses the given arguments; arguments[0] is the program name and is not examined.
    explicit CKyvParameterCtrl(const std::vector<std::string>& arguments);

    // "-ignore": the jump and elasticity windows skip their proper-jump check.
    bool IgnoreFlag = false;
    // "-early <n>": tenths of a second before the end of the countdown that a recording starts;
    // 0 also makes acquisitions wait without processing window messages.
    int EarlyValue = 10;
    // "-debug": debug console of the platform connection and the firmware upgrade menu item.
    bool DebugFlag = false;
};
