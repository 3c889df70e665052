#include "SoundServerIsolation.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// Every test executable gets an application object, so that event-loop
// tasks, settings and resource look-up behave as they do in the program.
int main(int argc, char** argv) {
    quintavo::test::isolateSoundServers();
    ::testing::InitGoogleTest(&argc, argv);
    // Death tests fork; "threadsafe" re-executes the binary so the child does
    // not inherit a half-initialised Qt.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
