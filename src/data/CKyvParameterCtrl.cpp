/*
 * Turns the application's command line into option values. Instance passes the arguments to the
 * constructor, which scans them once from left to right.
 */
#include "data/CKyvParameterCtrl.h"

#include "classlib/NumberText.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

std::vector<std::string> ApplicationArguments() {
    std::vector<std::string> arguments;
    if (QCoreApplication::instance() == nullptr)
        return arguments;
    for (const QString& argument : QCoreApplication::arguments())
        arguments.push_back(argument.toStdString());
    return arguments;
}

} // namespace

CKyvParameterCtrl& CKyvParameterCtrl::Instance() {
    // Initialised only once, so a first call made before the application object exists fixes the
    // defaults for the whole run.
    static CKyvParameterCtrl options(ApplicationArguments());
    return options;
}

CKyvParameterCtrl::CKyvParameterCtrl(const std::vector<std::string>& arguments) {
    // Every argument is examined as an option, also the number after "-early"; a later
    // occurrence overrides an earlier one.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        // For example, "-early 5" sets EarlyValue to 5, and "5" then matches no option. "-early
        // -debug" sets it to 0, as "-debug" is no number, and still turns DebugFlag on.
        const std::string& argument = arguments[i];
        if (argument == "-debug")
            DebugFlag = true;
        else if (argument == "-ignore")
            IgnoreFlag = true;
        else if (argument == "-early")
            EarlyValue = i + 1 < arguments.size() ? classlib::StrToIntDef(arguments[i + 1], 0) : 0;
    }
}
