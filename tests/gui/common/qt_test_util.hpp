// Helpers shared by the widget tests.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <string>

#include "common/core/ui.hpp"
#include "fixtures.hpp"

namespace kgtest {

// The folder of this area's screenshots (<build dir>/screenshots/common/),
// created on first use.
inline std::string ScreenshotDir() {
  const std::string dir = KORVAN_SCREENSHOT_DIR;
  kxfix::make_dirs(dir);
  return dir;
}

// Scripted UI services for one test; a call the script did not expect fails
// the test (the call itself gets the default answer and never blocks).
class ScriptedUiScope {
 public:
  ScriptedUiScope() : scope_(ui) {
    ui.on_unexpected = [](const std::string& what) { ADD_FAILURE() << what; };
  }
  kg::ScriptedUi ui;

 private:
  kg::ScopedUi scope_;
};

// Shows a top-level widget and waits until it is the active window, so
// focus and keys behave as for a user.
inline ::testing::AssertionResult ShowActive(QWidget& w) {
  w.show();
  w.activateWindow();
  if (!QTest::qWaitForWindowActive(&w)) return ::testing::AssertionFailure() << "window did not become active";
  return ::testing::AssertionSuccess();
}

// Whether an image holds more than one colour.
inline bool HasTwoColours(const QImage& img) {
  if (img.isNull()) return false;
  const QRgb first = img.pixel(0, 0);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) != first) return true;
  return false;
}

}  // namespace kgtest
