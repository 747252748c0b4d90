#!/usr/bin/env bash
# Sets everything up, builds every configuration and runs every test:
#
#   native   the core's unit tests, with AddressSanitizer and UBSan;
#   fuzz     the fuzz targets over their committed corpus;
#   win32    the Win32 tests under Wine and Xvfb against the stand-ins: the
#            unit tests again, the text conversions, the Windows layer in the
#            test's own process (a form whose handlers fail on purpose, the
#            font after a DPI change, the grid's image list), the test
#            support library,
#            the stand-ins' self-test, ホロネ itself (under a Japanese locale,
#            again under C.UTF-8 and at 144 DPI, each in a prefix of its own),
#            and the release zip run from a folder whose path has spaces and
#            Japanese characters.
#
# The Win32 tests run on the i686 release where this machine runs 32-bit x86
# programs (scripts/i386-check.sh), else on the x86_64 build; the other
# architecture is built as a release only (horone.exe, HOROHK.DLL, the
# stand-ins). The i686 horone.exe's import table is checked either way.
#
# A failing stage does not stop the run: every stage that can run runs, then
# the summary counts each test case once (a case run in several builds or
# configurations fails if any of its runs failed), and counts as failed
# besides: a test program that wrote no report, one that ran no case, a
# pattern of a run's GoogleTest filter that picks no case (a renamed suite
# would otherwise drop out of the runs that pick cases by name), and a test
# stage that failed without a failing case of its own (a Wine prefix that
# could not be prepared, fuzz targets that did not build). It prints each
# stage's time and ends with "N passed, N failed". The exit code is non-zero
# if anything failed.
set -uo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
start=$(date +%s)
mkdir -p build

failed_stages=()
stage_times=()  # "name: N s" of every stage, in order
# stage NAME COMMAND...: runs one stage; a failure is noted and the run goes on.
stage() {
  local name=$1 began=$SECONDS status=0
  shift
  echo "== $name"
  "$@" || status=$?
  stage_times+=("$name: $((SECONDS - began)) s")
  [ "$status" -eq 0 ] && return 0
  echo "== $name: FAILED"
  failed_stages+=("$name")
  return 1
}

stage setup bash scripts/setup.sh

# --- native ------------------------------------------------------------------
configure_and_build() {  # preset, cmake options...
  local preset=$1
  shift
  cmake --preset "$preset" "$@" >/dev/null && cmake --build --preset "$preset"
}

test_runs=()  # "name|preset|build folder" of every ctest run
# ctest over one preset, with the reports of an earlier run cleared first.
run_ctest() {  # name, preset, [wrapper...]
  local name=$1 preset=$2
  shift 2
  rm -rf "build/$preset/test-results" "build/$preset/Testing/Temporary/LastTestsFailed.log"
  mkdir -p "build/$preset/test-results"
  test_runs+=("$name|$preset|build/$preset")
  "$@" ctest --preset "$preset" ${CTEST_PARALLEL:+--parallel "$CTEST_PARALLEL"} 2>&1 | tee "build/ctest-$name.log"
  return "${PIPESTATUS[0]}"
}

stage "native build" configure_and_build native &&
  stage "native tests" run_ctest native native

stage "fuzz check" bash -c 'bash scripts/fuzz.sh check 2>&1 | tee build/fuzz-check.log; exit "${PIPESTATUS[0]}"'

# --- Windows builds ------------------------------------------------------------
if bash scripts/i386-check.sh; then
  tested=mingw32 arch=x86 released=mingw64 prefix=$repo/build/wineprefix32
  win32_on="the i686 release (this machine runs 32-bit x86 programs)"
else
  tested=mingw64 arch=x64 released=mingw32 prefix=$repo/build/wineprefix64
  win32_on="the x86_64 build (this machine does not run 32-bit x86 programs)"
fi
echo "== Win32 tests run on $win32_on"

stage "$released release build" configure_and_build "$released" -DHORONE_BUILD_TESTS=OFF -DHORONE_BUILD_BENCH=OFF

check_imports() {
  local imports
  imports=$(i686-w64-mingw32-objdump -p build/mingw32/src/win32/horone.exe) || return 1
  local f
  for f in InstallHook_CallWndProc UnInstallHook_CallWndProc; do
    if ! grep -q "$f" <<<"$(sed -n '/DLL Name: HOROHK.DLL/,/DLL Name:/p' <<<"$imports")"; then
      echo "horone.exe does not import $f from HOROHK.DLL"
      return 1
    fi
  done
  echo "horone.exe (i686) imports InstallHook_CallWndProc and UnInstallHook_CallWndProc from HOROHK.DLL"
}

# The Win32 test programs run side by side, three at a time, each on an Xvfb
# of its own (wine-run.sh: HORONE_OWN_DISPLAY) and never two in one Wine
# prefix (the tests' RESOURCE_LOCK): they spend their time waiting on Wine's
# round trips far more than computing.
win32_tests() {
  export HORONE_WINEPREFIX=$prefix
  bash scripts/wine-prefix.sh prepare &&
    HORONE_OWN_DISPLAY=1 CTEST_PARALLEL=3 run_ctest win32 "$tested"
}

# The Windows benchmarks are not run here, so not built either (bench/run.sh
# builds them in trees of its own).
if stage "$tested build" configure_and_build "$tested" -DHORONE_BUILD_TESTS=ON -DHORONE_BUILD_BENCH=OFF; then
  stage "i686 import table" check_imports
  # The zip the package test unpacks and runs.
  stage "package $arch" bash -c "bash scripts/package.sh $arch >/dev/null"
  stage "win32 tests" win32_tests
elif [ "$tested" = mingw64 ]; then
  stage "i686 import table" check_imports
fi

# --- summary -------------------------------------------------------------------
echo "== summary"
echo "Win32 tests ran on $win32_on"

# One "key<TAB>pass|fail|skip" line for each test case of a GoogleTest XML
# report (the key is suite.case).
cases_of() {
  awk '
    function attr(line, a,   i, rest) {
      i = index(line, " " a "=\"")
      if (!i) return ""
      rest = substr(line, i + length(a) + 3)
      return substr(rest, 1, index(rest, "\"") - 1)
    }
    function done() { if (cur != "") print cur "\t" st; cur = "" }
    /<testcase / {
      done()
      cur = attr($0, "classname") "." attr($0, "name")
      st = (attr($0, "result") == "skipped" || attr($0, "status") == "notrun") ? "skip" : "pass"
      if ($0 ~ /\/>[ \t\r]*$/) done()
      next
    }
    /<failure/ { if (cur != "") st = "fail" }
    /<skipped/ { if (cur != "" && st != "fail") st = "skip" }
    /<\/testcase>/ { done() }
  ' "$1"
}

declare -A result=()
record() {  # key, pass|fail|skip
  case "$2" in
    fail) result[$1]=fail ;;
    pass) [ "${result[$1]:-}" = fail ] || result[$1]=pass ;;
    skip) [ -n "${result[$1]:-}" ] || result[$1]=skip ;;
  esac
}

# Each stage's failing cases, so that a test stage that failed without a
# failing case of its own (no program ran, nothing reported) still counts.
declare -A stage_failures=()
declare -A number_to_name=()

# The positive patterns of a GoogleTest filter ("A.*:B.*-C.*" gives A.* and
# B.*; a filter of only negatives gives "*"), one a line.
filter_patterns() {
  local positive=${1%%-*}
  [ -n "$positive" ] || positive='*'
  tr ':' '\n' <<<"$positive"
}

for run in "${test_runs[@]}"; do
  IFS='|' read -r name preset dir <<<"$run"
  failed_log="$dir/Testing/Temporary/LastTestsFailed.log"
  # Each test's name and GoogleTest filter, from ctest's own listing
  # ("5: Test command: ... "--gtest_filter=A.*:B.*"").
  command_re='^([0-9]+): Test command:.*--gtest_filter=([^"[:space:]]*)'
  declare -A filter_of=()
  tests=()
  while IFS= read -r line; do
    if [[ $line =~ ^[[:space:]]*Test[[:space:]]+#([0-9]+):[[:space:]]*(.*)$ ]]; then
      tests+=("${BASH_REMATCH[2]}")
      number_to_name[${BASH_REMATCH[1]}]=${BASH_REMATCH[2]}
    elif [[ $line =~ $command_re ]]; then
      filter_of[${BASH_REMATCH[1]}]=${BASH_REMATCH[2]}
    fi
  done < <(ctest --test-dir "$dir" -N -V 2>/dev/null)
  for number in "${!number_to_name[@]}"; do
    if [ -n "${filter_of[$number]:-}" ]; then filter_of[${number_to_name[$number]}]=${filter_of[$number]}; fi
  done
  [ ${#tests[@]} -gt 0 ] || { echo "$name: no test program listed"; record "$name.listing" fail; stage_failures[$name]=1; }
  for test in "${tests[@]}"; do
    xml="$dir/test-results/$test.xml"
    if [ ! -s "$xml" ]; then
      echo "$name/$test: FAILED, wrote no report"
      record "$name/$test.report" fail
      stage_failures[$name]=1
      continue
    fi
    n=0 f=0 keys=()
    while IFS=$'\t' read -r key st; do
      record "$key" "$st"
      keys+=("$key")
      n=$((n + 1))
      [ "$st" = fail ] && f=$((f + 1))
    done < <(cases_of "$xml")
    [ "$f" -eq 0 ] || stage_failures[$name]=1
    # A program that failed after all its cases passed (a crash at exit, a
    # leak report) fails on its own.
    if [ "$f" -eq 0 ] && [ -f "$failed_log" ] && grep -qE "^[0-9]+:$test\$" "$failed_log"; then
      echo "$name/$test: FAILED after its cases passed (see build/ctest-$name.log)"
      record "$name/$test.exit" fail
      stage_failures[$name]=1
    fi
    # A program that ran no case tested nothing: a filter that matches
    # nothing (a renamed suite), or GTEST_FILTER set around the run.
    if [ "$n" -eq 0 ]; then
      echo "$name/$test: FAILED, ran no test case"
      record "$name/$test.nocases" fail
      stage_failures[$name]=1
    fi
    # Each pattern of a configuration run's filter picks at least one case,
    # so that a suite renamed in the code cannot drop out of the runs that
    # pick cases by name.
    if [ -n "${filter_of[$test]:-}" ] && [ "$n" -gt 0 ]; then
      while IFS= read -r pattern; do
        [ -n "$pattern" ] || continue
        matched=0
        for key in "${keys[@]}"; do
          # shellcheck disable=SC2053  # the pattern is a glob on purpose
          if [[ $key == $pattern ]]; then matched=1; break; fi
        done
        if [ "$matched" -eq 0 ]; then
          echo "$name/$test: FAILED, its filter's pattern $pattern matches no case"
          record "$name/$test.pattern.$pattern" fail
          stage_failures[$name]=1
        fi
      done < <(filter_patterns "${filter_of[$test]}")
    fi
    echo "$name/$test: $n cases, $f failed"
  done
  unset filter_of number_to_name
  declare -A number_to_name=()
done

if [ -f build/fuzz-check.log ]; then
  while read -r target verdict; do
    record "fuzz.$target" "$verdict"
  done < <(sed -n -E 's/^([a-z_]+): [0-9]+ corpus inputs, ok$/\1 pass/p; s/^([a-z_]+): FAILED.*/\1 fail/p' build/fuzz-check.log)
  sed -n 's/^fuzz check: /fuzz: /p' build/fuzz-check.log
fi

# A stage that failed outside the test runs (a build, the package) is a
# failure of its own; a failed test run is counted through its cases.
# A test stage that failed is counted through its cases, unless none of its
# cases failed: then it failed before or around them (a Wine prefix that
# could not be prepared, fuzz targets that did not build) and counts on its
# own.
for s in "${failed_stages[@]}"; do
  case "$s" in
    "native tests") [ -n "${stage_failures[native]:-}" ] || record "stage.$s" fail ;;
    "win32 tests") [ -n "${stage_failures[win32]:-}" ] || record "stage.$s" fail ;;
    "fuzz check") grep -q ': FAILED' build/fuzz-check.log 2>/dev/null || record "stage.$s" fail ;;
    *) record "stage.$s" fail ;;
  esac
done
[ ${#failed_stages[@]} -eq 0 ] || echo "failed stages: ${failed_stages[*]}"

passed=0 failed=0 skipped=0
for key in "${!result[@]}"; do
  case "${result[$key]}" in
    pass) passed=$((passed + 1)) ;;
    fail) failed=$((failed + 1)) ;;
    skip) skipped=$((skipped + 1)) ;;
  esac
done
for key in "${!result[@]}"; do
  [ "${result[$key]}" = fail ] && echo "failed: $key"
done | sort
for t in "${stage_times[@]}"; do echo "stage time: $t"; done
echo "time: $(($(date +%s) - start)) s"
if [ "$skipped" -gt 0 ]; then
  echo "$passed passed, $failed failed, $skipped skipped"
else
  echo "$passed passed, $failed failed"
fi
[ "$failed" -eq 0 ] && [ ${#failed_stages[@]} -eq 0 ]
