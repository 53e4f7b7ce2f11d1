#!/usr/bin/env bash
# Counts the instructions of a 20 ms physics step, under callgrind: two levels played by the
# autoplay pilot (seed 3, first frame to outcome) and the two fighters standing in their guard
# (BM_Fighters/live:2/corpses:0). Unlike a timing, the count repeats exactly from run to run, so
# it shows a change of a percent on a machine whose speed moves by tens of percent.
#
#   scripts/instructions.sh [BUILD_DIR] [SCENE...]
#
# BUILD_DIR is an optimised tree with the benchmarks (default build/bench, made with
# `scripts/build.sh build/bench -DCMAKE_BUILD_TYPE=Release -DVORN_BUILD_TESTS=OFF`). Each figure
# counts what engine::World::RunFrame runs, inclusive, divided by the physics steps it ran. The
# callgrind files stay in a temporary folder, named in the output, for callgrind_annotate.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tree="${1:-$root/build/bench}"
shift || true
scenes=("$@")
[ ${#scenes[@]} -gt 0 ] || scenes=(Level_1_1 Level_1_2)
vorn="$tree/app/vorn"
bench="$tree/bench/vorn_bench"
for tool in valgrind callgrind_annotate python3; do
  command -v "$tool" >/dev/null || { echo "instructions.sh: needs $tool (apt-get install valgrind python3)" >&2; exit 1; }
done
for exe in "$vorn" "$bench"; do
  [ -x "$exe" ] || { echo "instructions.sh: no $exe; build the tree first" >&2; exit 1; }
done
out="$(mktemp -d /tmp/vorn-instructions.XXXXXX)"
callgrind=(valgrind --tool=callgrind --toggle-collect='engine::World::RunFrame*')

# The inclusive count of RunFrame and how often it was called, from a callgrind file.
count() {
  callgrind_annotate --tree=caller "$1" 2>/dev/null | python3 -c '
import re, sys
lines = sys.stdin.read().splitlines()
for i, line in enumerate(lines):
    if re.search(r"\*\s+\S*engine::World::RunFrame\(double\)", line):
        callers = [l for l in lines[:i][::-1] if "<" in l][:1]
        m = re.match(r"\s*([\d,]+)", callers[0]) if callers else None
        calls = re.search(r"\(([\d,]+)x\)", callers[0]) if callers else None
        if m and calls:
            print(m.group(1).replace(",", ""), calls.group(1).replace(",", ""))
            sys.exit(0)
sys.exit("no RunFrame in " + sys.argv[1])
' "$1"
}

for scene in "${scenes[@]}"; do
  file="$out/$scene.callgrind"
  report="$("${callgrind[@]}" --callgrind-out-file="$file" "$vorn" --headless --autoplay \
    --until-outcome --scene "$scene" --seed 3 --report --data-dir "$out/data-$scene" 2>/dev/null |
    tail -n 1)"
  read -r instructions _ < <(count "$file")
  python3 -c '
import json, sys
r = json.loads(sys.argv[1])
steps = round(r["simSeconds"] / 0.02)
frames, pose = r["frames"], r["poseHash"]
per = int(sys.argv[3]) / steps / 1000
print(f"{sys.argv[2]:>10}: {per:7.1f}k instructions a step ({steps} steps, {frames} frames, poseHash {pose})")
' "$report" "$scene" "$instructions"
done

# The guard: two runs of different lengths, so that the set-up and the 400 settling steps,
# which both runs have, cancel out.
guard=()
for seconds in 0.05 0.4; do
  file="$out/guard-$seconds.callgrind"
  "${callgrind[@]}" --callgrind-out-file="$file" "$bench" \
    --benchmark_filter='BM_Fighters/live:2/corpses:0$' --benchmark_min_time="$seconds" \
    >/dev/null 2>&1
  guard+=("$(count "$file")")
done
python3 -c '
import sys
(i1, n1), (i2, n2) = (map(int, a.split()) for a in sys.argv[1:3])
per = (i2 - i1) / (n2 - n1) / 1000
print(f"     guard: {per:7.1f}k instructions a step (two fighters standing, {n2 - n1} steps)")
' "${guard[0]}" "${guard[1]}"
echo "callgrind files: $out"
