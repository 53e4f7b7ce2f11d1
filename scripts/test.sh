#!/usr/bin/env bash
# Runs the whole test suite: installs what is missing, then builds everything (the game, the
# tests and the benchmarks) once, with warnings as errors, AddressSanitizer and
# UndefinedBehaviorSanitizer, lightly optimised so that the fights in the tests run at a good
# pace, and runs every test.
#
# One build serves both purposes: a second, optimised build of the same tests doubled the time
# for little gain. The optimised build is the one scripts/play.sh makes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
jobs="${VORN_JOBS:-$(nproc)}"
dir="$root/build/test"

echo "== build $(basename "$dir")"
bash "$root/scripts/build.sh" "$dir" -DVORN_WERROR=ON -DVORN_SANITIZE=ON \
  -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1"
echo "== test $(basename "$dir")"
# intercept_tls_get_addr=0: the leak check at exit otherwise trips over the thread-local storage
# of libraries loaded at run time (a fatal "Tracer caught signal 11", exit status 134).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp"
(cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300)
echo "== all tests passed"
