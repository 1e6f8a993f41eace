#pragma once

#include "classlib/Messages.h"

#include <deque>
#include <string>
#include <vector>

namespace testing_support {

// Answers every message box of the code under test from a script and records what was shown.
// A message with no scripted answer left fails the running test (and gets OK / No / Cancel).
// Installed by the shared test main; each test starts with an empty script and record, and a
// test that leaves scripted answers unused fails.
class ScriptedResponder : public classlib::MessageResponder {
public:
    classlib::MessageAnswer Respond(const classlib::MessageRequest& request) override;

    // Queues the answer for the next message.
    void Answer(classlib::MessageButton button, std::string input = {});
    // Every message shown so far in this test.
    const std::vector<classlib::MessageRequest>& Shown() const { return shown_; }
    std::vector<std::string> ShownTexts() const;
    // Answers not yet used.
    size_t Pending() const { return script_.size(); }
    void Reset();

private:
    std::deque<classlib::MessageAnswer> script_;
    std::vector<classlib::MessageRequest> shown_;
};

// The responder of the running test executable.
ScriptedResponder& Responder();

} // namespace testing_support
