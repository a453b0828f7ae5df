#!/usr/bin/env bash
# Builds the browser page: build-web/dmcal.html, one self-contained file that opens from file://
# and makes no network request, and build-web/site/, the same page as separate files for a web
# server. Installs Debian's emscripten and Node.js when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(emscripten cmake ninja-build)
missing=()
# A machine's own Node.js (outside Debian's packages) serves as well.
command -v node >/dev/null || missing+=(nodejs)
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

web/build_page.sh build-web
