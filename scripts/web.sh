#!/usr/bin/env bash
# Builds the browser page: build-web/dmcal.html, one self-contained file that opens from file://
# and makes no network request, and build-web/site/, the same page as separate files for a web
# server. Installs Debian's emscripten and Node.js when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(emscripten nodejs cmake ninja-build)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# Debian's emscripten runs its JavaScript tools with node, which finds their modules here when
# node itself is not Debian's.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# emscripten keeps its cache of system libraries where it may write.
if [ ! -w /usr/share/emscripten/cache ]; then
  export EM_CACHE="${EM_CACHE:-$PWD/build-web/emcache}"
fi
emcmake cmake -S . -B build-web/cmake -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DDMCAL_WERROR=ON >/dev/null
cmake --build build-web/cmake
node web/assemble.mjs build-web/cmake/web build-web
