// The main of every test executable: one QApplication on the offscreen platform, temporary
// configuration and data folders (and a runtime folder where none is set), and the scripted
// message responder.

#include "common/ScratchFolders.h"
#include "common/ScriptedResponder.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Fails a test that scripted answers it never used, and gives the next test a clean script.
class ResponderCheck : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        auto& responder = testing_support::Responder();
        if (responder.Pending() > 0)
            ADD_FAILURE() << responder.Pending() << " scripted message answer(s) not used";
        responder.Reset();
    }
};

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    testing_support::ScratchFolders folders;
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ResponderCheck);
    classlib::SetMessageResponder(&testing_support::Responder());
    int result = RUN_ALL_TESTS();
    classlib::SetMessageResponder(nullptr);
    return result;
}
