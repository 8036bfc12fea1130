// The prompt dialog's close query: however the dialog closes, it runs, and unless the
// centre button confirmed the dialog it puts the stored name back into the name field.
#include <gtest/gtest.h>

#include "support/game_fixture.h"
#include "ui/sub/sub.h"

namespace {

using testsupport::GameFixture;
using ui::TSubLayout;

class PromptDialogTest : public GameFixture {};

TEST_F(PromptDialogTest, CloseQueryRunsAfterEveryWayOfClosing) {
  struct Case {
    TSubLayout layout;
    const char* answer;
    int result;
    const char* field;  // the name field once the dialog has closed
  };
  const Case cases[] = {
      {TSubLayout::Name, "click btnCenter", platform::mrOk, "別人"},
      {TSubLayout::Name, "key edtName Enter", platform::mrOk, "別人"},
      {TSubLayout::Name, "close", platform::mrCancel, "花子"},
      {TSubLayout::TwoButton, "click btnLeft", platform::mrYes, "花子"},
      {TSubLayout::TwoButton, "click btnRight", platform::mrNo, "花子"},
      {TSubLayout::TwoButton, "key btnLeft Space", platform::mrYes, "花子"},
      {TSubLayout::TwoButton, "key btnRight Enter", platform::mrNo, "花子"},
      {TSubLayout::TwoButton, "close", platform::mrCancel, "花子"},
      {TSubLayout::Notice, "click btnCenter", platform::mrOk, "別人"},
      {TSubLayout::Notice, "close", platform::mrCancel, "花子"},
  };
  WriteIni("[MAIN]\r\nNAME=花子\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ui::TfrmSub dialog;
    dialog.edtName.SetText("別人");
    dialog.SetLayout(c.layout);
    Queue({c.answer});
    EXPECT_EQ(dialog.ShowModal(), c.result);
    EXPECT_EQ(Fe().Pending(), 0u);
    EXPECT_EQ(dialog.edtName.Text(), c.field);
  }
}

}  // namespace
