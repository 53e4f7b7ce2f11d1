#!/usr/bin/env bash
# Plays the game: installs what is missing, builds, and starts vorn with the given options.
# Without a display (and without options) it plays a level headless and prints its report.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release \
  -DVORN_BUILD_TESTS=OFF -DVORN_BUILD_BENCH=OFF >&2
vorn="$root/build/release/app/vorn"
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  scene=PhysicsSmoke
  if "$vorn" --list-scenes | grep -qx Level_1_1; then
    exec "$vorn" --headless --scene Level_1_1 --autoplay --until-outcome --report
  fi
  exec "$vorn" --headless --scene "$scene" --frames 600 --report
fi
exec "$vorn" "$@"
