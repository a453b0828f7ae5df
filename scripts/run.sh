#!/usr/bin/env bash
# Builds dmcal (optimised) and runs it. Installs the Debian packages the build needs when they
# are missing. Arguments go to dmcal.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=packages.sh
. scripts/packages.sh
install_missing build-essential cmake ninja-build pkg-config libncurses-dev \
  libcairo2-dev libpango1.0-dev fonts-dejavu-core

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build >/dev/null
exec ./build/dmcal "$@"
