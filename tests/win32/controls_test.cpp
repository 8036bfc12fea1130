// The Win32 windows of the toolkit's controls, looked at as the system shows them: what
// the front-end contract leaves to each front end's own means.
#include "platform/toolkit/controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/toolkit/application.h"
#include "platform/toolkit/cell_cursor.h"
#include "platform/win32/win32_front_end.h"
#include "platform/win32/windows_api.h"
#include "win32/window_checks.h"

namespace {

using namespace platform;

class SampleForm : public TForm {
 public:
  SampleForm()
      : TForm("frmSample"),
        edtName(*this, "edtName"),
        rdgMode(*this, "rdgMode"),
        btnGo(*this, "btnGo"),
        lblA(*this, "lblA"),
        lblB(*this, "lblB"),
        crsCells(*this, "crsCells", 2, 1) {
    SetCaption("sample");
    SetClientSize(320, 220);
    edtName.SetBounds(8, 8, 200, 24);
    edtName.SetMaxLength(10);
    rdgMode.SetBounds(8, 40, 200, 90);
    rdgMode.SetCaption("モード");
    rdgMode.SetItems({"zero", "one", "two"});
    rdgMode.SetItemIndex(0);
    btnGo.SetBounds(8, 180, 80, 30);
    btnGo.SetCaption("go");
    lblA.SetBounds(220, 40, 33, 33);
    lblB.SetBounds(260, 40, 33, 33);
    for (TLabel* l : {&lblA, &lblB}) {
      l->SetAutoSize(false);
      l->SetColor(clWhite);
      l->SetCaption(l->Name());
    }
    crsCells.SetBounds(216, 36, 81, 41);
    crsCells.SetCells({&lblA, &lblB});
  }
  TEdit edtName;
  TRadioGroup rdgMode;
  TButton btnGo;
  TLabel lblA, lblB;
  TCellCursor crsCells;
};

class Win32ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application().Reset();
    Application().SetFrontEnd(&fe_);
    form_.Show();
    win32test::Pump();
  }
  void TearDown() override {
    form_.Hide();
    Application().SetFrontEnd(nullptr);
    Application().Reset();
  }
  HWND Window(const std::string& name) { return win32test::ControlWindowOf(form_, name); }

  win32::TWin32FrontEnd fe_;
  SampleForm form_;
};

// A paste longer than the field takes leaves the caret after the part that stood, so the
// next key goes on from there instead of replacing what was kept.
TEST_F(Win32ControlsTest, ALongPasteLeavesTheCaretAfterThePartThatStood) {
  form_.edtName.SetText("abcdef");
  win32test::Pump();
  HWND edit = Window("edtName");
  ASSERT_NE(edit, nullptr);
  ::SetFocus(edit);
  ::SendMessageW(edit, EM_SETSEL, 2, 4);  // "cd"
  ASSERT_TRUE(::OpenClipboard(edit));
  ::EmptyClipboard();
  const wchar_t pasted[] = L"0123456789";
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, sizeof pasted);
  std::memcpy(::GlobalLock(memory), pasted, sizeof pasted);
  ::GlobalUnlock(memory);
  ::SetClipboardData(CF_UNICODETEXT, memory);
  ::CloseClipboard();
  ::SendMessageW(edit, WM_PASTE, 0, 0);
  win32test::Pump();

  EXPECT_EQ(form_.edtName.Text(), "ab012345ef");
  EXPECT_EQ(win32test::TextOf(edit), "ab012345ef");
  DWORD start = 0, end = 0;
  ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 8u);
  EXPECT_EQ(end, 8u);
  EXPECT_EQ(form_.edtName.SelStart(), 8);
  EXPECT_EQ(form_.edtName.SelLength(), 0);
}

// A disabled group greys its caption as its items are greyed: no pixel of the caption
// keeps the colour of enabled text.
TEST_F(Win32ControlsTest, ADisabledGroupGreysItsCaption) {
  HWND group = Window("rdgMode");
  ASSERT_NE(group, nullptr);
  const COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
  auto caption_pixels_in_text_colour = [&] {
    const win32test::Picture p = win32test::Render(group);
    int n = 0;
    for (int y = 0; y < std::min(p.height, 22); ++y)
      for (int x = 0; x < std::min(p.width, 120); ++x)
        if (p.At(x, y) == text) ++n;
    return n;
  };
  EXPECT_GT(caption_pixels_in_text_colour(), 0);
  form_.rdgMode.SetEnabled(false);
  win32test::Pump();
  EXPECT_EQ(caption_pixels_in_text_colour(), 0);
  const win32test::Picture p = win32test::Render(group);
  EXPECT_FALSE(win32test::OneColour(p)) << "the caption is still drawn";
}

// The card's cursor shows its focus frame only once the keyboard is in use: focused by
// the program, it draws nothing a mouse player would see.
TEST_F(Win32ControlsTest, TheCursorFrameShowsOnlyWhileTheKeyboardIsInUse) {
  HWND cursor = Window("crsCells");
  ASSERT_NE(cursor, nullptr);
  form_.btnGo.SetModalResult(mrOk);
  bool focused = false, plain_before = false, framed_after = false;
  const int result = win32test::ShowModalWith(
      form_, {[&] { form_.FocusControl(&form_.crsCells); },
              [&] {
                focused = ::GetFocus() == cursor;
                plain_before = win32test::OneColour(win32test::Render(cursor));
                win32test::PostKey(cursor, VK_RIGHT);
              },
              [&] {
                framed_after = !win32test::OneColour(win32test::Render(cursor));
                win32test::PostClick(Window("btnGo"), false);
              }});
  EXPECT_EQ(result, mrOk);
  EXPECT_TRUE(focused) << "the program's focus reaches the cursor's window";
  EXPECT_TRUE(plain_before) << "no frame before a key is pressed";
  EXPECT_TRUE(framed_after) << "the frame once the keyboard is in use";
  EXPECT_EQ(form_.crsCells.Cursor(), 2);
}

// After a dialog the focus goes back to the control of the window below that had it,
// never to the window's frame.
TEST_F(Win32ControlsTest, TheFocusGoesBackToTheMainWindowsControlAfterADialog) {
  Application().SetMainForm(&form_);
  SampleForm dialog;
  dialog.btnGo.SetModalResult(mrOk);
  form_.btnGo.SetModalResult(mrNone);
  HWND focus_after = nullptr;
  form_.btnGo.OnClick = [&] {
    form_.FocusControl(&form_.crsCells);
    win32test::ShowModalWith(dialog, {[&] { win32test::PostKey(::GetFocus(), VK_TAB); },
                                      [&] { win32test::PostKey(::GetFocus(), VK_TAB); },
                                      [&] { win32test::PostKey(::GetFocus(), VK_RETURN); }});
    focus_after = ::GetFocus();
    Application().Terminate();
  };
  win32test::PostClick(Window("btnGo"), false);
  Application().Run();
  EXPECT_EQ(focus_after, Window("crsCells"));
}

}  // namespace
