#!/usr/bin/env bash
# bench/run.sh [native|wine|daily_log|past_log|stress]...
#
# Builds optimised trees of its own and runs every benchmark, printing each
# figure as a "name: value unit" line:
#
#   native  the intake at 0, 100 000 and 1 000 000 rows, the watch-list
#           lookup, the heap per row, the alerts' match per line
#           (build/bench-native: Release, no sanitizers); with valgrind
#           installed, also the instructions per line under callgrind, which
#           do not depend on the machine's load, the alerts' beside the
#           intake's, and the intake with 1 000 ignored users and 100
#           ignored words against none; the search through a year of daily
#           files against LC_ALL=C grep -F -i -c, a rare and a common word;
#   wine    start-up, the Exit command and end-to-end delivery under Wine
#           and Xvfb (build/bench-mingw64: the x86_64 build, since this
#           project's machines run no 32-bit code);
#   daily_log  the daily log files: the intake's cost per line with the
#           files off and on (native, real appends), and delivery end to
#           end under Wine with the files off and on;
#   past_log  the past-log search under Wine over the native benchmark's
#           year of daily files: 検索 to the end for a rare and a common
#           word, and the intake's delivery with a search running vs without
#           (the native figures first, which make the files);
#   stress  200 000 chat lines through the stand-in hook at full speed, every
#           user logged: lines a second, the rows logged (checked to be every
#           line, in order), the slowest answer to WM_NULL meanwhile, and the
#           working set a row (several minutes to half an hour, by machine).
#
# No argument runs the first three; stress runs only when named. Not part of the test run. The Wine prefix is
# HORONE_WINEPREFIX, else /tmp/horone-bench-prefix (made on first use, ~20 s).
set -euo pipefail
cd "$(dirname "$0")/.."

what=("$@")
[ ${#what[@]} -gt 0 ] || what=(native wine daily_log)
native_dir=build/bench-native
wine_dir=build/bench-mingw64

machine() {
  echo "machine_cpus: $(nproc) cpus"
  echo "machine_cpu_model: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
  echo "machine_memory: $(awk '/MemTotal/ {printf "%.1f", $2 / 1048576}' /proc/meminfo) GiB"
  echo "machine_load_before: $(cut -d' ' -f1 /proc/loadavg) load"
}

# Instructions per line of one benchmark's --profile run, counted by
# callgrind over the measured lines only (what comes before them, such as
# filling the log to a level, runs uninstrumented).
callgrind_per_line() {  # program profile-arguments...
  local out
  out=$(mktemp)
  local lines
  lines=$(valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out" \
            "$native_dir/bench/$1" --profile "${@:2}" 2>/dev/null |
          awk '/^profiled_lines:/ {print $2}')
  local total
  total=$(awk '/^totals:/ {print $2}' "$out")
  rm -f "$out"
  awk -v t="$total" -v n="$lines" 'BEGIN {printf "%.0f\n", t / n}'
}

run_native() {
  echo "== native build ($native_dir)" >&2
  cmake -S . -B "$native_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHORONE_SANITIZE=OFF >/dev/null
  cmake --build "$native_dir" --target horone_intake_bench horone_grid_memory_bench horone_alerts_bench \
    horone_past_log_bench >/dev/null
  "$native_dir/bench/horone_grid_memory_bench"
  # A year of daily files (made once, ~276 MB) searched by the core and by grep.
  "$native_dir/bench/horone_past_log_bench" "$native_dir/past-log-year"
  "$native_dir/bench/horone_intake_bench"
  "$native_dir/bench/horone_alerts_bench"
  if command -v valgrind >/dev/null 2>&1; then
    declare -A intake_at_0
    for tag in all_users watch_10000; do
      local first="" last=""
      for rows in 0 100000 1000000; do
        local n
        n=$(callgrind_per_line horone_intake_bench "$tag" "$rows")
        echo "intake_${tag}_instructions_per_line_at_${rows}_rows: $n instructions"
        [ -n "$first" ] || first=$n
        last=$n
      done
      awk -v a="$last" -v b="$first" -v t="$tag" \
        'BEGIN {printf "intake_%s_instruction_ratio_1000000_vs_0_rows: %.3f x\n", t, a / b}'
      intake_at_0[$tag]=$first
    done
    # The ignore lists: the intake with all users logged into an empty log,
    # without ignore lists and with 1 000 ignored users and 100 ignored
    # words that few lines match (goal: under 1.10 times).
    local ignore_none ignore_lists
    ignore_none=$(callgrind_per_line horone_intake_bench ignore_none 0)
    ignore_lists=$(callgrind_per_line horone_intake_bench ignore_1000_users_100_words 0)
    echo "intake_ignore_none_instructions_per_line: $ignore_none instructions"
    echo "intake_ignore_1000_users_100_words_instructions_per_line: $ignore_lists instructions"
    awk -v a="$ignore_lists" -v b="$ignore_none" \
      'BEGIN {printf "intake_ignore_1000_users_100_words_vs_none_instruction_ratio: %.3f x\n", a / b}'
    # The alerts' match of a logged line: 100 keywords and 10 000 names. All
    # users logged, lines that match nothing (both checks run to the end);
    # the watch list keeps its answer per user: a line of a user seen
    # before (a lobby of 50 speakers) and a line of a new user (every line
    # another name). While the watch list filters, after the intake's
    # question (left out of the count): the match of a watched user on
    # their first line, and the whole of OnLogged for the lobby. And the
    # keywords alone (the matcher by itself).
    local seen new watched keywords filtered
    seen=$(callgrind_per_line horone_alerts_bench seen_user)
    new=$(callgrind_per_line horone_alerts_bench new_user)
    watched=$(callgrind_per_line horone_alerts_bench watched_first_line)
    keywords=$(callgrind_per_line horone_alerts_bench keywords)
    filtered=$(callgrind_per_line horone_alerts_bench filtered)
    echo "alerts_match_seen_user_instructions_per_line: $seen instructions"
    echo "alerts_match_new_user_instructions_per_line: $new instructions"
    echo "alerts_match_watched_user_first_line_instructions_per_line: $watched instructions"
    echo "alerts_keywords_alone_instructions_per_line: $keywords instructions"
    echo "alerts_on_logged_watch_list_filtering_instructions_per_line: $filtered instructions"
    for tag in all_users watch_10000; do
      for user in seen new; do
        local n
        [ "$user" = seen ] && n=$seen || n=$new
        awk -v a="$n" -v b="${intake_at_0[$tag]}" -v t="$tag" -v u="$user" \
          'BEGIN {printf "alerts_match_%s_user_vs_intake_%s_instructions: %.1f %%\n", u, t, 100 * a / b}'
      done
    done
    awk -v a="$watched" -v b="${intake_at_0[watch_10000]}" \
      'BEGIN {printf "alerts_match_watched_user_first_line_vs_intake_watch_10000_instructions: %.1f %%\n", 100 * a / b}'
    awk -v a="$keywords" -v b="${intake_at_0[all_users]}" \
      'BEGIN {printf "alerts_keywords_alone_vs_intake_all_users_instructions: %.1f %%\n", 100 * a / b}'
  else
    echo "(valgrind not installed: no instruction counts)" >&2
  fi
}

run_wine() {
  echo "== x86_64 Windows build ($wine_dir)" >&2
  cmake -S . -B "$wine_dir" -G Ninja --toolchain cmake/mingw-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$wine_dir" --target horone_win32_bench horone_platform_bench horone_busy_send_bench >/dev/null
  export HORONE_WINEPREFIX=${HORONE_WINEPREFIX:-/tmp/horone-bench-prefix}
  bash scripts/wine-prefix.sh prepare
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    bash scripts/wine-run.sh "$1/bench/horone_win32_bench.exe" &&
    bash scripts/wine-run.sh "$1/bench/horone_platform_bench.exe" &&
    bash scripts/wine-run.sh "$1/bench/horone_busy_send_bench.exe" | grep -E "^busy_send_|Failure|FAILED"' wine-bench "$wine_dir" 2>&1 |
    grep -v '^X connection to .* broken'
}

# Builds one benchmark program of the x86_64 Windows build and runs it under
# Wine and Xvfb, printing its figures.
run_wine_bench() {  # target
  cmake -S . -B "$wine_dir" -G Ninja --toolchain cmake/mingw-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$wine_dir" --target "$1" >/dev/null
  export HORONE_WINEPREFIX=${HORONE_WINEPREFIX:-/tmp/horone-bench-prefix}
  bash scripts/wine-prefix.sh prepare
  xvfb-run -a -s "-screen 0 1280x1024x24" bash scripts/wine-run.sh "$wine_dir/bench/$1.exe" 2>&1 |
    grep -v '^X connection to .* broken'
}

run_past_log() {
  echo "== past-log search ($native_dir, $wine_dir)" >&2
  cmake -S . -B "$native_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHORONE_SANITIZE=OFF >/dev/null
  cmake --build "$native_dir" --target horone_past_log_bench >/dev/null
  "$native_dir/bench/horone_past_log_bench" "$native_dir/past-log-year"
  cmake -S . -B "$wine_dir" -G Ninja --toolchain cmake/mingw-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$wine_dir" --target horone_past_log_wine_bench >/dev/null
  export HORONE_WINEPREFIX=${HORONE_WINEPREFIX:-/tmp/horone-bench-prefix}
  bash scripts/wine-prefix.sh prepare
  xvfb-run -a -s "-screen 0 1280x1024x24" bash scripts/wine-run.sh "$wine_dir/bench/horone_past_log_wine_bench.exe" \
    "$(pwd)/$native_dir/past-log-year" 2>&1 | grep -v '^X connection to .* broken'
}

run_daily_log() {
  echo "== daily log files ($native_dir, $wine_dir)" >&2
  cmake -S . -B "$native_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHORONE_SANITIZE=OFF >/dev/null
  cmake --build "$native_dir" --target horone_daily_log_bench >/dev/null
  "$native_dir/bench/horone_daily_log_bench"
  run_wine_bench horone_daily_log_wine_bench
}

run_stress() {
  echo "== 200 000 lines through the hook ($wine_dir)" >&2
  run_wine_bench horone_stress_bench | grep -E '^stress_|FAILED|Failure|error'
}

start=$SECONDS
machine
for w in "${what[@]}"; do
  case "$w" in
    native) run_native ;;
    wine) run_wine ;;
    daily_log) run_daily_log ;;
    past_log) run_past_log ;;
    stress) run_stress ;;
    *) echo "usage: bench/run.sh [native|wine|daily_log|past_log|stress]..." >&2; exit 2 ;;
  esac
done
echo "machine_load_after: $(cut -d' ' -f1 /proc/loadavg) load"
echo "bench_time: $((SECONDS - start)) s"
