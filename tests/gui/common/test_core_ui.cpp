/*
 * Tests the scripted UI: queued answers are handed out in call order, a call with nothing queued
 * gets a default answer and is logged in unexpected, and ScopedUi routes kg::Ui() to it only while
 * in scope, after which a silent default answers OK boxes with OK.
 */
#include <gtest/gtest.h>

#include "common/core/ui.hpp"

namespace {

using kg::ScriptedUi;

TEST(ScriptedUi, AnswersInOrderAndFlagsSurprises) {
  ScriptedUi ui;
  kg::ScopedUi scope(ui);
  kg::SetAppTitle("KORVAN");
  ui.ExpectBox(kg::mrYes);
  ui.Expect(ScriptedUi::Call::InputQuery, 1, "abc");
  EXPECT_EQ(kg::Ui().MessageBox(kg::MsgKind::Confirmation, "cap", "Save?", kg::mbYes | kg::mbNo), kg::mrYes);
  std::string v = "old";
  EXPECT_TRUE(kg::Ui().InputQuery("c", "Name", v));
  EXPECT_EQ(v, "abc");
  EXPECT_TRUE(ui.unexpected.empty());

  // Nothing left: the default answer, recorded as unexpected, never blocking.
  kg::ShowErrorBox("heading", "detail");
  ASSERT_EQ(ui.unexpected.size(), 1u);
  // Both boxes are recorded, the answered confirmation and the error box; ShowErrorBox joins
  // heading and detail with a newline and takes the application title as caption.
  ASSERT_EQ(ui.BoxTexts().size(), 2u);
  EXPECT_EQ(ui.BoxTexts()[1], "heading\ndetail");
  EXPECT_EQ(ui.Of(ScriptedUi::Call::MessageBox)[1].caption, "KORVAN");
  EXPECT_EQ(ui.Of(ScriptedUi::Call::MessageBox)[1].result, kg::mrCancel);
}

TEST(ScriptedUi, ScopeRestoresSilentDefault) {
  {
    ScriptedUi ui;
    kg::ScopedUi scope(ui);
    kg::Ui().Beep();
    EXPECT_EQ(ui.Beeps(), 1);
    { kg::BusyCursor busy; EXPECT_EQ(ui.busy_depth, 1); }
    EXPECT_EQ(ui.busy_depth, 0);
  }
  // The silent default answers OK boxes with OK and shows nothing.
  EXPECT_EQ(kg::Ui().MessageBox(kg::MsgKind::Error, "c", "t", kg::mbOK), kg::mrOk);
}

}  // namespace
