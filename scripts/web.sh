#!/usr/bin/env bash
# The game in the browser (WebAssembly and WebGL 2), built with Debian's emscripten into
# build/web. Bullet and SDL2 are compiled once from Debian's source packages and kept there.
#
#   scripts/web.sh                 build build/web/site (index.html, vorn.js, vorn.wasm, vorn.data)
#   scripts/web.sh --serve         build, then serve the site on 127.0.0.1:8080
#   scripts/web.sh --serve --host ADDR --port N
#                                  serve on another address (to play from a phone on your own
#                                  network, give this machine's address on it)
#   scripts/web.sh --smoke         build, then play Level_1_1 headless under node to its outcome
#   scripts/web.sh --test-browser  build, then play the page in headless Chromium (touch drag,
#                                  screenshot, reload keeps the profile)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build/web"
jobs="${VORN_JOBS:-$(nproc)}"
serve=0; smoke=0; browser=0; host=127.0.0.1; port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --serve) serve=1 ;;
    --smoke) smoke=1 ;;
    --test-browser) browser=1 ;;
    --host) host="$2"; shift ;;
    --port) port="$2"; shift ;;
    *) echo "web.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
need=(emscripten dpkg-dev python3 python3-fonttools fonts-dejavu-core)
[ "$browser" = 1 ] && need+=(chromium python3-websocket)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "web: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# Emscripten's optimiser loads node modules that Debian installs in its own folder.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# Bullet and SDL2 for the web are built once per machine and kept in the user's cache, so that
# a fresh clone (CI's, for one) neither downloads nor builds them again.
cache="${VORN_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vorn/web}"
mkdir -p "$out" "$cache/src" "$cache/deps"
sdl_src="$cache/src/libsdl2-2.26.5+dfsg"
bullet_src="$cache/src/bullet-3.24+dfsg"

# Source packages need deb-src entries: made from this machine's own apt sources (the same
# addresses and suites), so nothing here names a package server.
fetch_sources() {
  local list=/etc/apt/sources.list.d/vorn-deb-src.sources
  if ! apt-get source --print-uris -qq libsdl2-2.0-0 >/dev/null 2>&1; then
    echo "web: adding deb-src entries derived from the apt sources"
    local tmp; tmp="$(mktemp)"
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -e "$f" ] && [ "$f" != "$list" ] || continue
      awk 'BEGIN{RS="";ORS="\n\n"} /(^|\n)Types:[^\n]*deb([ \n]|$)/ && !/deb-src/ {
             sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >> "$tmp"
    done
    if [ -f /etc/apt/sources.list ]; then
      grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
        | $SUDO tee /etc/apt/sources.list.d/vorn-deb-src.list >/dev/null || true
    fi
    $SUDO install -m 644 "$tmp" "$list"; rm -f "$tmp"
    $SUDO apt-get update -qq
  fi
  local try
  for try in 1 2 3; do
    (cd "$cache/src" && apt-get source -qq "$@") && return 0
    echo "web: fetching the source of $* failed (try $try of 3)" >&2
    sleep 5
  done
  return 1
}
[ -d "$sdl_src" ] || fetch_sources libsdl2-2.0-0
[ -d "$bullet_src" ] || fetch_sources bullet

if [ ! -f "$cache/deps/lib/libBulletDynamics.a" ]; then
  echo "web: building Bullet for the web"
  emcmake cmake -S "$root/web/deps/bullet" -B "$cache/bullet-build" -G Ninja \
    -DBULLET_SOURCE_DIR="$bullet_src" -DCMAKE_INSTALL_PREFIX="$cache/deps" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$cache/bullet-build" -j "$jobs" >/dev/null
  cmake --install "$cache/bullet-build" >/dev/null
fi

if [ ! -f "$cache/deps/lib/libSDL2.a" ]; then
  echo "web: building SDL2 for the web"
  # Its configure runs hundreds of checks, each a slow compiler start; with the toolchain and
  # SDL versions they were recorded for, their results are read instead.
  preset=()
  if emcc --version | head -1 | grep -q ' 3\.1\.6 ' && [[ "$sdl_src" == *2.26.5* ]]; then
    preset=(-C "$root/web/deps/sdl2-checks.cmake")
  fi
  emcmake cmake "${preset[@]}" -S "$sdl_src" -B "$cache/sdl-build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$cache/deps" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_HAPTIC=OFF -DSDL_JOYSTICK=OFF \
    -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_HIDAPI=OFF -DSDL_THREADS=OFF -DSDL_RENDER=OFF \
    -DSDL_LOCALE=OFF -DSDL_MISC=OFF >/dev/null
  cmake --build "$cache/sdl-build" -j "$jobs" >/dev/null
  cmake --install "$cache/sdl-build" >/dev/null
fi

# The two fonts cut down to the characters the game writes (Latin, Cyrillic, punctuation and
# a few signs): most of the download was glyphs no screen shows.
fonts="$out/fonts"
mkdir -p "$fonts"
for f in DejaVuSans DejaVuSans-Bold; do
  if [ ! -s "$fonts/$f.ttf" ]; then
    /usr/bin/python3 -m fontTools.subset "/usr/share/fonts/truetype/dejavu/$f.ttf" \
      --unicodes="U+0020-007E,U+00A0-00FF,U+0400-04FF,U+2010-2027,U+2030-203A,U+2190-2193,U+2212,U+2264,U+2265,U+FFFD" \
      --layout-features='*' --output-file="$fonts/$f.ttf"
  fi
done

echo "web: building the game"
emcmake cmake -S "$root" -B "$out/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVORN_WEB_DEPS="$cache/deps" -DVORN_WEB_FONT_DIR="$fonts" -DVORN_BUILD_TESTS=OFF -DVORN_BUILD_BENCH=OFF >/dev/null
if ! cmake --build "$out/game" -j "$jobs" > "$out/game-build.log" 2>&1; then
  grep -E 'error' "$out/game-build.log" | head -20 >&2
  echo "web: the game did not build (all of it in $out/game-build.log)" >&2
  exit 1
fi

site="$out/site"
rm -rf "$site"; mkdir -p "$site"
cp "$out/game/app/vorn.html" "$site/index.html"
cp "$out/game/app/vorn.js" "$out/game/app/vorn.wasm" "$out/game/app/vorn.data" "$site/"
echo "web: download size"
for f in index.html vorn.js vorn.wasm vorn.data; do
  printf '  %-11s %8d bytes, %8d gzipped\n' "$f" "$(stat -c %s "$site/$f")" \
    "$(gzip -9c "$site/$f" | wc -c)"
done

if [ "$smoke" = 1 ]; then
  echo "web: headless smoke run under node"
  (cd "$out/game/app" && node --no-experimental-fetch vorn_node.js --headless --autoplay \
    --until-outcome --scene Level_1_1 --report) | tail -1 | tee "$out/smoke.json"
  grep -q '"outcome":"\(victory\|defeat\)"' "$out/smoke.json"
fi
if [ "$browser" = 1 ]; then
  # Debian's own Python, which has the packages installed above.
  /usr/bin/python3 "$root/web/browser_test.py" --site "$site" --out "$out"
fi
if [ "$serve" = 1 ]; then
  echo "web: serving $site at http://$host:$port/ (Ctrl-C stops it)"
  exec /usr/bin/python3 -m http.server --bind "$host" --directory "$site" "$port"
fi
