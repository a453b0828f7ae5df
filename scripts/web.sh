#!/usr/bin/env bash
# Builds the browser page: build-web/dmcal.html, one self-contained file that opens from file://
# and makes no network request, and build-web/site/, the same page as separate files for a web
# server. Installs Debian's emscripten, Node.js and npm when they are missing, and the page's
# terminal (xterm.js, pinned by web/'s lock file).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(emscripten cmake ninja-build)
missing=()
# A machine's own Node.js (outside Debian's packages) serves as well, with the npm it carries
# (which Debian's npm package would conflict with).
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# Only when it is missing: npm ci empties node_modules first, which would take away the tests'
# browser driver that test.sh installs beside it.
if [ ! -f web/node_modules/@xterm/xterm/package.json ]; then
  (cd web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --omit=dev --no-audit --no-fund >/dev/null)
fi

web/build_page.sh build-web
