// Test runner shared by every test program: pins the environment, creates a
// QApplication (offscreen unless told otherwise) and runs GoogleTest.
#include "tests/support/PinnedEnvironment.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    pinTestEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
