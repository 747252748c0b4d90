// The past-log search seen end to end under Wine, over the native
// benchmark's year of daily files (its folder, a Unix path, is the first
// argument; bench/native/past_log_bench.cpp makes it): from 検索 to the
// status line's "検索しました" with the count of the last day, for the rare
// and the common word; and the intake's delivery (chat lines sent into
// Edit1 as the hook library sends them, until the last shows as a row) with
// no search and with the common word's search running, as a rate ratio
// (goal: 90 % or more). Medians of the runs.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/menu_commands.h"
#include "wine_bench.h"
#include "win32_test_support.h"

namespace {

using namespace wintest;
using namespace horonebench;

constexpr int kRuns = 2;
constexpr int kLines = 300;
constexpr DWORD kTimeoutMs = 300000;

struct App {
  Process process;
  HWND main = nullptr, edit1 = nullptr, grid = nullptr, box = nullptr, text = nullptr, search = nullptr,
       status = nullptr;
  int delivered = 0;
};

App Start(const TempDir& dir, const TempDir& cwd) {
  App a;
  ProcessOptions o;
  o.exe = dir.file(L"horone.exe");
  o.workDir = cwd.path();
  a.process = Process::start(o);
  a.main = waitForTopLevelWindow({L"TForm2", L"ホロネ v1.01", a.process.pid(), true}, kTimeoutMs);
  if (!a.main) Fail("no main window");
  a.edit1 = FindWindowExW(a.main, nullptr, L"TEdit", nullptr);
  a.grid = findChild(a.main, L"SysListView32");
  if (!a.edit1 || !a.grid || !waitUntil([&] { return isResponsive(a.main); }, kTimeoutMs)) Fail("ホロネ is not ready");
  postCommand(a.main, horone::menu_commands::kPastLog1);
  a.box = waitForTopLevelWindow({L"TPastLogBox", L"過去ログ検索", a.process.pid(), true}, kTimeoutMs);
  if (!a.box) Fail("no past-log window");
  a.text = findChild(a.box, L"TEdit");
  a.search = findButton(a.box, L"検索");
  a.status = findChild(a.box, L"msctls_statusbar32");
  if (!a.text || !a.search || !a.status) Fail("the past-log window lacks its controls");
  return a;
}

// Returns once the click's handler has run (the search has started).
void BeginSearch(App& a, const std::wstring& word) {
  setText(a.text, word);
  clickButton(a.search, Delivery::Send);
}

// Milliseconds from 検索 to the end of the search.
double SearchMs(App& a, const std::wstring& word) {
  const double t0 = NowMs();
  BeginSearch(a, word);
  while (statusBarText(a.status, 0) != L"検索しました") {
    if (NowMs() - t0 > kTimeoutMs) Fail("the search did not end");
    Sleep(2);
  }
  return NowMs() - t0;
}

// Milliseconds per line of a delivery of kLines lines.
double DeliveryMs(App& a, int run) {
  std::vector<std::wstring> lines;
  for (int i = 0; i < kLines; ++i) {
    lines.push_back(L"\r\n雀士_" + std::to_wstring(i % 97) + L"\t>run " + std::to_wstring(run) + L" line " +
                    std::to_wstring(i) + L" よろしくお願いします nice hand");
  }
  const std::wstring last = lines.back().substr(lines.back().find(L'>') + 1);
  const double t0 = NowMs();
  for (const auto& line : lines) SendMessageW(a.edit1, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(line.c_str()));
  a.delivered += kLines;
  while (!(listViewItemCount(a.grid) == a.delivered + 1 && listViewItemText(a.grid, a.delivered - 1, 4) == last)) {
    if (NowMs() - t0 > kTimeoutMs) Fail("the lines did not all show");
    Sleep(1);
  }
  return (NowMs() - t0) / kLines;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  horonebench::benchName = "past_log_wine_bench";
  if (argc < 2) Fail("usage: past_log_wine_bench UNIX-FOLDER-OF-DAILY-FILES");
  const std::wstring folder = BuiltFile(toUtf8(argv[1]).c_str());
  TempDir dir(L"horone-plbench"), cwd(L"horone-plbench-cwd");
  CopyInto(BuiltFile(HORONE_EXE), dir.path());
  CopyInto(BuiltFile(HOROHK_DLL), dir.path());
  // The search reads the daily log's folder, on or off.
  writeFileBytes(dir.file(L"horone.INI"), "[Log]\r\nEnabled=0\r\nFolder=" + toUtf8(folder) + "\r\n");
  App a = Start(dir, cwd);
  std::vector<double> rare, common, idle, busy;
  int busyEndedEarly = 0;
  for (int run = 0; run < kRuns; ++run) {
    rare.push_back(SearchMs(a, L"kokushi"));
    common.push_back(SearchMs(a, L"よろしく"));
    // The intake, alone and then beside a search of the common word.
    idle.push_back(DeliveryMs(a, run));
    BeginSearch(a, L"よろしく");
    busy.push_back(DeliveryMs(a, run));
    if (statusBarText(a.status, 0) != L"検索中...") ++busyEndedEarly;
    while (statusBarText(a.status, 0) != L"検索しました") Sleep(5);
    std::fprintf(stderr, "run %d: rare %.0f ms, common %.0f ms, delivery %.3f / %.3f ms per line\n", run, rare.back(),
                 common.back(), idle.back(), busy.back());
  }
  Print("past_log_wine_rare_s", Median(rare) / 1000, "s", 3);
  Print("past_log_wine_common_s", Median(common) / 1000, "s", 3);
  Print("past_log_wine_intake_ms_per_line_idle", Median(idle), "ms", 3);
  Print("past_log_wine_intake_ms_per_line_searching", Median(busy), "ms", 3);
  Print("past_log_wine_intake_rate_searching_vs_idle", 100 * Median(idle) / Median(busy), "%", 1);
  Print("past_log_wine_searches_ended_before_the_delivery", busyEndedEarly, "runs");
  postMessage(a.main, WM_CLOSE, 0, 0);
  if (!a.process.waitForExit(kTimeoutMs)) Fail("ホロネ did not end");
  return 0;
}
