#!/usr/bin/env bash
# Makes the README's pictures of the board with the program itself: docs/board-145.png (RX 145,
# TX 145.6 MHz) and docs/change-145.png (the work that moves that board to RX 145.5, TX 146.1).
#
#   scripts/pictures.sh [BINARY]
#
# BINARY (default build/dmcal of this tree; the picture program beside it) may be absolute or
# relative to the current directory. Each picture is written whole or not at all.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
binary=$(realpath "${1:-$repo/build/dmcal}")
cd "$repo"
"$binary" 145 145.6 -f png -o docs/board-145.png
"$binary" --change 145 145.6 145.5 146.1 -f png -o docs/change-145.png
echo "pictures: docs/board-145.png docs/change-145.png"
