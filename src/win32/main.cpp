// Start-up: a single instance, the main window and the About box, the event
// loop, and the end. The exit code is 0 in every case.
#include <windows.h>
#include <commctrl.h>

#include <memory>

#include "app/about_box.h"
#include "app/form2.h"
#include "win32/chat_courier.h"
#include "win32/past_log_worker.h"
#include "win32/ports_win32.h"
#include "win32/text_win32.h"
#include "win32/application_window.h"
#include "win32/form_window.h"
#include "win32/handles.h"

using namespace horone;
using namespace horone::win32;

namespace {

constexpr wchar_t kMutexName[] = L"horone";

// The ports of the running program.
struct Win32Platform {
  explicit Win32Platform(HINSTANCE instance) : timers(dialogs), courier(instance, dialogs), work(instance, dialogs) {}
  Desktop desktop;
  SystemClock clock;
  UserLocale locale;
  SystemClipboard clipboard;
  MessageBoxes dialogs;
  ProfileSettings settings;
  Files files;
  MessagePump pump;
  HookDll hook;
  ThreadTimers timers;
  WindowsChatCourier courier;
  WindowsBackgroundWork work;
  Platform platform{desktop, clock, locale, clipboard, dialogs, settings, files, pump, hook, timers, courier, work};
};

void RunApplication(HINSTANCE instance, Win32Platform& p) {
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  FormWindow::RegisterClasses(instance);

  // Declared before the windows that show them, so they go after them.
  const OwnedIcon iconOwner(static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, 0)));
  const OwnedIcon smallIconOwner(static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 16, 16, 0)));
  const HICON icon = iconOwner.Get(), smallIcon = smallIconOwner.Get();

  // The application's window: titled "ホロネ", it carries the taskbar
  // button and owns the main window.
  ApplicationWindow application(instance, kProgramTitle, icon, smallIcon, p.dialogs);
  TForm2 form(p.platform);
  FormWindowOptions options;
  options.className = L"TForm2";
  options.mainMenu = &form.MainMenu1;
  options.icon = icon;
  options.smallIcon = smallIcon;
  options.application = application.Hwnd();
  FormWindow mainView(instance, form, options, p.dialogs);
  application.SetMainWindow(mainView.Hwnd());
  p.dialogs.SetOwner(mainView.Hwnd());
  p.clipboard.SetOwner(mainView.Hwnd());
  p.pump.SetDialogWindow(mainView.Hwnd());

  // The form's create event, once its window exists.
  if (form.onCreate) Guarded(p.dialogs, form.onCreate);

  TAboutBox about;
  FormWindowOptions aboutOptions;
  aboutOptions.className = L"TAboutBox";
  aboutOptions.sizable = false;
  aboutOptions.clientSized = true;
  aboutOptions.owner = mainView.Hwnd();
  aboutOptions.icon = icon;
  FormWindow aboutView(instance, about, aboutOptions, p.dialogs);
  form.SetAboutBox(&about);

  // The find box: modeless, owned by the main window, a class of its own
  // (not the dialog class, which is how the lobby is found).
  FormWindowOptions findOptions;
  findOptions.className = L"TFindBox";
  findOptions.sizable = false;
  findOptions.clientSized = true;
  findOptions.owner = mainView.Hwnd();
  findOptions.icon = icon;
  FormWindow findView(instance, form.FindBox, findOptions, p.dialogs);
  p.pump.AddModelessBox(findView.Hwnd());
  // The keyword window likewise.
  FormWindowOptions keywordOptions = findOptions;
  keywordOptions.className = L"TKeywordBox";
  FormWindow keywordView(instance, form.KeywordBox, keywordOptions, p.dialogs);
  p.pump.AddModelessBox(keywordView.Hwnd());
  // The ignore window likewise.
  FormWindowOptions ignoreOptions = findOptions;
  ignoreOptions.className = L"TIgnoreBox";
  FormWindow ignoreView(instance, form.IgnoreBox, ignoreOptions, p.dialogs);
  p.pump.AddModelessBox(ignoreView.Hwnd());
  // The past-log window likewise.
  FormWindowOptions pastLogOptions = findOptions;
  pastLogOptions.className = L"TPastLogBox";
  FormWindow pastLogView(instance, form.PastLogBox, pastLogOptions, p.dialogs);
  p.pump.AddModelessBox(pastLogView.Hwnd());

  application.Show();
  mainView.Show();

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) p.pump.Dispatch(msg);
  p.dialogs.SetOwner(nullptr);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  if (const OwnedHandle running{OpenMutexW(MUTEX_ALL_ACCESS, FALSE, kMutexName)}) {
    MessageBoxW(nullptr, L"ホロネは既に実行されています！", kProgramTitle, MB_OK);
    return 0;
  }
  const OwnedHandle mutex{CreateMutexW(nullptr, TRUE, kMutexName)};

  // Ports live outside the guarded part, so that an error escaping start-up
  // can still be shown.
  std::unique_ptr<Win32Platform> p;
  try {
    p = std::make_unique<Win32Platform>(instance);
    RunApplication(instance, *p);
  } catch (const std::exception& e) {
    MessageBoxW(nullptr, Widen(e.what()).c_str(), kProgramTitle, MB_OK | MB_ICONERROR);
  }
  if (mutex) ReleaseMutex(mutex.Get());
  return 0;
}
