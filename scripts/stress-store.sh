#!/usr/bin/env bash
# Puts the profile store under load, the way players and crashes will:
#  1. Two copies of the game on one data directory, each starting short saving runs
#     (vorn --store-soak) back to back for SECONDS (default 60), so that the directory's lock
#     passes between them, while a reader samples prefs.json; every sample must parse, every
#     run must find the values of the runs before it, and the profile must load at the end.
#  2. TRIES (default 200) saving runs killed with SIGKILL at a random moment; after each the
#     store must load and hold every value it held before, and every save the run reported.
# usage: scripts/stress-store.sh [SECONDS] [TRIES]
# VORN_BIN picks the program (default build/release/app/vorn, built when missing).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
tries="${2:-200}"
bin="${VORN_BIN:-$root/build/release/app/vorn}"
if [[ ! -x "$bin" ]]; then
  echo "== building $bin"
  bash "$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release \
    -DVORN_BUILD_TESTS=OFF
fi
command -v jq >/dev/null || { echo "stress-store: needs jq (apt-get install jq)" >&2; exit 2; }

work="$(mktemp -d /tmp/vorn-stress-XXXXXX)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "stress-store: FAILED: $*" >&2
  exit 1
}
# A pause of 10 to 10+$1 milliseconds.
pause() { sleep "$(printf '0.%03d' $((10 + RANDOM % $1)))"; }

# --- 1. two copies -------------------------------------------------------------------------
dir="$work/two"
mkdir -p "$dir"
end=$((SECONDS + seconds))
copy() {
  local n=$1 runs=0 saving=0 memory=0 lost=0
  while ((SECONDS < end)); do
    local run="$work/copy$n.out"
    # Runs of 0.1 to 2 seconds, so that each copy both holds the lock and finds it taken.
    if ! "$bin" --store-soak "$(printf '%d.%d' $((RANDOM % 2)) $((1 + RANDOM % 9)))" \
      --data-dir "$dir" >"$run" 2>"$work/copy$n.err"; then
      lost=$((lost + 1))
      cat "$work/copy$n.err" >&2
    fi
    runs=$((runs + 1))
    if grep -q ', saving$' "$run"; then saving=$((saving + 1)); fi
    if grep -q ', in memory' "$run"; then memory=$((memory + 1)); fi
    grep -c '^saved ' "$run" >>"$work/saves" || true
    pause 300  # the other copy may take the lock in between
  done
  echo "$runs $saving $memory $lost" >"$work/copy$n.result"
}
sample() {
  local samples=0 bad=0
  while ((SECONDS < end)); do
    if [[ -e "$dir/prefs.json" ]]; then
      samples=$((samples + 1))
      jq -e 'type == "object"' "$dir/prefs.json" >/dev/null 2>&1 || bad=$((bad + 1))
    fi
  done
  echo "$samples $bad" >"$work/sample.result"
}
echo "== two copies on one data directory for ${seconds}s"
copy 1 &
copy 2 &
sample &
wait
read -r runs1 saving1 memory1 lost1 <"$work/copy1.result"
read -r runs2 saving2 memory2 lost2 <"$work/copy2.result"
read -r samples bad <"$work/sample.result"
saves=$(awk '{s += $1} END {print s + 0}' "$work/saves")
"$bin" --store-soak 0 --data-dir "$dir" >"$work/final.out" 2>"$work/final.err" ||
  fail "the profile does not load after the two copies: $(cat "$work/final.err")"
counter=$(sed -n 's/^store-soak: loaded counter \([0-9]*\),.*/\1/p' "$work/final.out")
echo "copy 1: $runs1 runs ($saving1 saving, $memory1 in memory); copy 2: $runs2 runs" \
  "($saving2 saving, $memory2 in memory)"
echo "saves: $saves; final counter: $counter; samples of prefs.json: $samples, unparseable: $bad"
((lost1 + lost2 == 0)) || fail "$((lost1 + lost2)) runs found values missing or a damaged store"
((bad == 0)) || fail "$bad of $samples samples did not parse"
((counter == saves)) || fail "the counter is $counter after $saves saves"
[[ -z "$(find "$dir" -name 'prefs.json.bad-*')" ]] || fail "a store was found damaged"

# --- 2. kill -9 while saving ---------------------------------------------------------------
dir="$work/kill"
"$bin" --store-soak 0.1 --data-dir "$dir" >/dev/null || fail "the first run failed"
echo "== $tries runs killed with SIGKILL while saving"
kept() { jq -S 'del(."soak.counter")' "$dir/prefs.json"; }
reported=0
during=0
stale=0
for ((i = 1; i <= tries; i++)); do
  before="$(kept)"
  known=$(jq '."soak.counter"' "$dir/prefs.json")
  "$bin" --store-soak 30 --data-dir "$dir" >"$work/run.out" 2>"$work/run.err" &
  pid=$!
  pause 300
  kill -9 "$pid" 2>/dev/null ||
    fail "try $i: the run ended before the kill: $(cat "$work/run.err")"
  wait "$pid" 2>/dev/null || true
  # The last save the run reported done must be there (and the one under way may be).
  last=$({ grep '^saved ' "$work/run.out" || true; } | tail -n 1 | cut -d' ' -f2)
  if [[ -n "$last" ]]; then during=$((during + 1)); fi
  last="${last:-$known}"
  "$bin" --store-soak 0 --data-dir "$dir" >"$work/check.out" 2>"$work/check.err" ||
    fail "try $i: the store does not load whole: $(cat "$work/check.err")"
  loaded=$(sed -n 's/^store-soak: loaded counter \([0-9]*\),.*/\1/p' "$work/check.out")
  ((loaded >= last)) || fail "try $i: the run reported save $last, the store holds $loaded"
  ((loaded <= last + 1)) || fail "try $i: the store holds $loaded, past the last save $last"
  [[ "$(kept)" == "$before" ]] || fail "try $i: values changed: $(diff <(echo "$before") <(kept))"
  [[ -z "$(find "$dir" -name 'prefs.json.bad-*')" ]] || fail "try $i: the store was damaged"
  reported=$((reported + last - known))
  # A kill between writing and renaming leaves a temporary, which the next start removes.
  if grep -q 'temporary file' "$work/check.err"; then stale=$((stale + 1)); fi
done
echo "$tries kills ($during after at least one save): $reported saves reported, all kept;" \
  "$stale kills left a temporary, removed at the next start"
echo "== the store held"
