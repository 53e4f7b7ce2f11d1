#!/usr/bin/env bash
# Runs the whole test suite: installs what is missing, then builds and tests twice, once
# optimised with warnings as errors and once with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
jobs="${VORN_JOBS:-$(nproc)}"

run_suite() {
  local dir="$1"; shift
  echo "== build $(basename "$dir")"
  bash "$root/scripts/build.sh" "$dir" -DVORN_WERROR=ON "$@"
  echo "== test $(basename "$dir")"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300)
}

run_suite "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$root/tests/lsan.supp" \
  run_suite "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DVORN_SANITIZE=ON -DVORN_BUILD_BENCH=OFF
echo "== all suites passed"
