// The main of the test executables that need no window: one QCoreApplication and temporary
// configuration and data folders (and a runtime folder where none is set).

#include "common/ScratchFolders.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing_support::ScratchFolders folders;
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
