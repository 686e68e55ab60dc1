// The main function of every test executable: the environment every test runs in, then the
// tests. GUI tests need no display (Qt's offscreen platform, 96 dpi) and results never depend on
// the user's locale; tests that need other settings set them themselves.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStyleHints>

#include <cstdlib>

namespace {

// Carets and text cursors do not blink: a blink between two pictures of a window, or between a
// paint and a count of paints, would make a test's outcome hang on the timer's phase, which a
// loaded machine shifts. The tests of blinking set a blink time of their own.
void SteadyCarets() {
    QGuiApplication::styleHints()->setCursorFlashTime(0);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(SteadyCarets)

int main(int argc, char **argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
