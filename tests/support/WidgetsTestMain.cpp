#include "SoundServerIsolation.h"

#include <QApplication>
#include <gtest/gtest.h>

// Test executables of screens and views need a full application object:
// widgets cannot exist without one. They run on the offscreen platform.
int main(int argc, char** argv) {
    quintavo::test::isolateSoundServers();
    ::testing::InitGoogleTest(&argc, argv);
    // CTest lists the cases before it runs them, in its own environment,
    // where there may be no display to open: a listing needs no application.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // Death tests fork; "threadsafe" re-executes the binary so the child does
    // not inherit a half-initialised Qt.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
