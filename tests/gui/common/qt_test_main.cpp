// Main of the widget tests: Qt's offscreen platform unless the environment
// names another (test discovery runs this binary at build time without the
// environment ctest gives it), one application object for all tests.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/qtui/application.hpp"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  kg::QtApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
