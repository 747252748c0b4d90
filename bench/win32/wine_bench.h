// What every benchmark run under Wine needs: a failure that ends the run
// with its reason, a figure printed as bench/run.sh collects it, a clock,
// the median of the runs, and the built programs copied into a folder.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "win32_test_support.h"

namespace horonebench {

// The program's name in its failures; each benchmark's main sets it first.
inline const char* benchName = "bench";

[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", benchName, what.c_str());
  std::fflush(stderr);
  std::exit(1);
}

inline void Print(const char* name, double value, const char* unit, int decimals = 0) {
  std::printf("%s: %.*f %s\n", name, decimals, value, unit);
  std::fflush(stdout);
}

inline double NowMs() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A file of the build (a Unix path) as Wine names it.
inline std::wstring BuiltFile(const char* unixPath) {
  auto p = wintest::dosPath(unixPath);
  if (!p) Fail(std::string("no Windows path for ") + unixPath);
  return *p;
}

// Copies `from` into `folder` under its own name; the copy's path.
inline std::wstring CopyInto(const std::wstring& from, const std::wstring& folder) {
  const std::wstring to = folder + L"\\" + from.substr(from.find_last_of(L"\\/") + 1);
  if (!CopyFileW(from.c_str(), to.c_str(), FALSE)) Fail("cannot copy " + wintest::toUtf8(from));
  return to;
}

}  // namespace horonebench
