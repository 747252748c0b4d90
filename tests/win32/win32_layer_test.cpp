// The Windows layer in the test's own process: a small form rendered by
// FormWindow, its handlers made to fail on purpose, and the handles the
// layer takes (fonts, image lists) read back with the system's own calls.
// The error box is a recording Dialogs port, so a shown error is a record,
// not a window.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/error.h"
#include "win32/form_window.h"

// One allocation made to fail, as when memory runs out: the next operator
// new after Arm throws std::bad_alloc, once.
namespace {
std::atomic<bool> g_failNextAllocation{false};
}  // namespace

void* operator new(std::size_t size) {
  if (g_failNextAllocation.exchange(false)) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// (The library's operator delete frees with free().)

namespace horonetest {
namespace {

using namespace horone;
using namespace horone::win32;

class RecordingDialogs : public Dialogs {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  std::optional<std::string> AskSaveFile(const SaveFileQuestion&) override { return std::nullopt; }
  void PlayNotificationSound() override {}
  std::vector<std::string> messages, errors;
};

constexpr int kCommand = 40001;

// A form with a control of each kind that a path into the handlers goes
// through: a button and a menu item (commands), the grid (its text
// requests), the status bar (its resize event).
class SmallForm : public Form {
 public:
  SmallForm()
      : Form("SmallForm", "small", 400, 300),
        Button1("Button1", this, {8, 8, 75, 25}, 0, "OK"),
        Combo("Combo", this, {96, 8, 120, 20}, 1),
        Caption("Caption", this, {232, 12, 0, 0}, "label"),
        Grid("Grid", this, {0, 40, 392, 180}, 2),
        Bar("Bar", this, {0, 240, 392, 19}, {100, 100}) {
    Grid.SetAlign(Align::Client);
    Bar.SetAlign(Align::Bottom);
    Grid.SetRowCount(3);
    Grid.SetCell(4, 1, "a cell long enough to need memory of its own");
    Item.onClick = [this] { Fail("the menu command failed"); };
    Button1.onClick = [this] { Fail("the button failed"); };
    Bar.onResize = [this] {
      ++resizes;
      if (failResize) Fail("the resize failed");
    };
    LayoutChildren();
  }
  static void Fail(const char* what) { throw UserError(what); }

  Button Button1;
  ComboBox Combo;
  Label Caption;
  StringGrid Grid;
  StatusBar Bar;
  MenuItem Item{"Item", "item", kCommand};
  Menu MainMenu{"MainMenu", {&Item}};
  bool failResize = false;
  int resizes = 0;
};

class Win32Layer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    FormWindow::RegisterClasses(GetModuleHandleW(nullptr));
  }
  void SetUp() override {
    FormWindowOptions options;
    options.className = L"TSmallForm";
    options.mainMenu = &form.MainMenu;
    window = std::make_unique<FormWindow>(GetModuleHandleW(nullptr), form, options, dialogs);
  }
  HWND Child(const wchar_t* className) const { return FindWindowExW(window->Hwnd(), nullptr, className, nullptr); }
  std::wstring ItemText(HWND list, int item, int col) const {
    wchar_t buf[128] = {};
    LVITEMW lvi = {};
    lvi.iSubItem = col;
    lvi.pszText = buf;
    lvi.cchTextMax = 128;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lvi));
    return buf;
  }

  RecordingDialogs dialogs;
  SmallForm form;
  std::unique_ptr<FormWindow> window;
};

// Every window of the form that has a font: the form's own (which answers
// none) and all its descendants, the list view's header and the combo box's
// field among them.
BOOL CALLBACK CollectWindow(HWND h, LPARAM lp) {
  reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
  return TRUE;
}
std::vector<HWND> WindowsWithFonts(HWND form) {
  std::vector<HWND> found{form};
  EnumChildWindows(form, CollectWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

TEST_F(Win32Layer, AnErrorInACommandShowsTheErrorBoxAndTheProgramGoesOn) {
  // The button's click as the button reports it to the form.
  HWND button = Child(L"Button");
  ASSERT_NE(button, nullptr);
  SendMessageW(window->Hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
  SendMessageW(window->Hwnd(), WM_COMMAND, MAKEWPARAM(kCommand, 0), 0);
  EXPECT_EQ(dialogs.errors, (std::vector<std::string>{"the button failed", "the menu command failed"}));
  EXPECT_TRUE(IsWindow(window->Hwnd()));
}

TEST_F(Win32Layer, AnErrorInTheGridsTextRequestShowsTheErrorBoxAndTheGridGoesOn) {
  HWND list = Child(WC_LISTVIEWW);
  ASSERT_NE(list, nullptr);
  // The list view asks the form for the cell's text (LVN_GETDISPINFOW); the
  // text's memory is the allocation that fails.
  g_failNextAllocation = true;
  ItemText(list, 0, 4);
  g_failNextAllocation = false;
  EXPECT_EQ(dialogs.errors, std::vector<std::string>{"メモリが不足しています"});
  EXPECT_EQ(ItemText(list, 0, 4), L"a cell long enough to need memory of its own");
}

TEST_F(Win32Layer, AnErrorInTheResizeEventShowsTheErrorBoxAndTheProgramGoesOn) {
  form.failResize = true;
  const int before = form.resizes;
  SetWindowPos(window->Hwnd(), nullptr, 0, 0, 500, 360, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_GT(form.resizes, before) << "the resize did not reach the status bar's event";
  EXPECT_EQ(dialogs.errors, std::vector<std::string>{"the resize failed"});
  form.failResize = false;
  SetWindowPos(window->Hwnd(), nullptr, 0, 0, 520, 380, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(dialogs.errors.size(), 1u);
  RECT r;
  GetWindowRect(window->Hwnd(), &r);
  EXPECT_EQ(r.right - r.left, 520);
}

TEST_F(Win32Layer, AfterADpiChangeEveryWindowHasTheNewFontAndNoneADeletedOne) {
  std::vector<HWND> windows = WindowsWithFonts(window->Hwnd());
  ASSERT_GE(windows.size(), 6u);
  RECT suggested = {0, 0, 600, 450};
  SendMessageW(window->Hwnd(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  const HFONT font = window->Font();
  ASSERT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
  int withFont = 0;
  for (HWND h : WindowsWithFonts(window->Hwnd())) {
    char cls[64] = {};
    GetClassNameA(h, cls, 64);
    SCOPED_TRACE(testing::Message() << "window of class " << cls);
    const auto got = reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0));
    if (!got) continue;  // a window that keeps no font (the form, a panel)
    ++withFont;
    EXPECT_EQ(GetObjectType(got), static_cast<DWORD>(OBJ_FONT)) << "a deleted font is still the window's";
    EXPECT_EQ(got, font);
  }
  EXPECT_GE(withFont, 5);
}

TEST_F(Win32Layer, TheGridsRowHeightImageListIsTheViewsAndIsDestroyedOnce) {
  HWND list = Child(WC_LISTVIEWW);
  ASSERT_NE(list, nullptr);
  const auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
  ASSERT_NE(images, nullptr);
  int cx = 0, cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(images, &cx, &cy));
  // The list view's window gone, the list is still there: the view owns it,
  // and the list view destroyed nothing of its own.
  DestroyWindow(list);
  EXPECT_TRUE(ImageList_GetIconSize(images, &cx, &cy)) << "the list view destroyed the view's image list";
  // The view gone, so is the list.
  window.reset();
  EXPECT_FALSE(ImageList_GetIconSize(images, &cx, &cy)) << "the image list outlived its owner";
}

}  // namespace
}  // namespace horonetest
