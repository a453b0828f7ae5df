#!/usr/bin/env bash
# Builds the browser page: build-web/dmcal.html, one self-contained file that opens from file://
# and makes no network request, and build-web/site/, the same page as separate files for a web
# server. Installs Debian's emscripten, Node.js and npm when they are missing, and the page's
# terminal (xterm.js, pinned by web/'s lock file).
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=packages.sh
. scripts/packages.sh
install_missing emscripten cmake ninja-build "${node_packages[@]}"

# Only when it is missing: npm ci empties node_modules first, which would take away the tests'
# browser driver that test.sh installs beside it.
if [ ! -f web/node_modules/@xterm/xterm/package.json ]; then
  (cd web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --omit=dev --no-audit --no-fund >/dev/null)
fi

web/build_page.sh build-web
