#include "data/CKyvParameterCtrl.h"

#include <QCoreApplication>
#include <QStringList>

#include <charconv>

namespace {

// A decimal integer with an optional sign and nothing else; 0 for anything else.
int IntegerOrZero(const std::string& text) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+')
        ++first;
    const char* digits = first != last && *first == '-' ? first + 1 : first;
    if (digits == last || *digits < '0' || *digits > '9')
        return 0;
    int value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last)
        return 0;
    return value;
}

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
    static CKyvParameterCtrl options(ApplicationArguments());
    return options;
}

CKyvParameterCtrl::CKyvParameterCtrl(const std::vector<std::string>& arguments) {
    // Every argument is examined as an option, also the number after "-early"; a later
    // occurrence overrides an earlier one.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-debug")
            DebugFlag = true;
        else if (argument == "-ignore")
            IgnoreFlag = true;
        else if (argument == "-early")
            EarlyValue = i + 1 < arguments.size() ? IntegerOrZero(arguments[i + 1]) : 0;
    }
}
