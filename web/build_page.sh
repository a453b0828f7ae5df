#!/usr/bin/env bash
# Builds the browser page into OUT (default build-web): OUT/dmcal.html, the single self-contained
# file, and OUT/site/, the same page as separate files. Needs emscripten and node; installs
# nothing (scripts/web.sh does).
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
out=$(realpath -m "${1:-$source_dir/build-web}")

# Debian's emscripten runs its JavaScript tools with node, which finds their modules here when
# node itself is not Debian's.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# emscripten keeps its cache of system libraries where it may write: a user without the right to
# write the system's copy starts from that copy.
if [ -z "${EM_CACHE:-}" ] && [ ! -w /usr/share/emscripten/cache ]; then
  export EM_CACHE="$out/emcache"
  [ -d "$EM_CACHE" ] || cp -r /usr/share/emscripten/cache "$EM_CACHE"
fi
emcmake cmake -S "$source_dir" -B "$out/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_TESTING=OFF -DDMCAL_WERROR=ON >/dev/null
cmake --build "$out/cmake"
node "$source_dir/web/assemble.mjs" "$out/cmake/web" "$out"
