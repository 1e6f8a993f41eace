#pragma once

#include <stdexcept>
#include <string>

namespace classlib {

// The one exception of the program: it carries the message text that the window code shows.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

} // namespace classlib
