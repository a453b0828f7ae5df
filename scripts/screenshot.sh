#!/usr/bin/env bash
# Makes docs/result-screen.png: a real run of dmcal in xterm under a virtual X display, with RX 145
# and TX 145.6 typed at the keyboard. Installs the Debian packages it needs when they are missing.
#
#   scripts/screenshot.sh [BINARY [OUT.png]]
#
# BINARY (default build-release/dmcal of this tree) and OUT.png (default docs/result-screen.png of
# this tree) may be absolute or relative to the current directory. Fails, and writes no picture,
# when the program did not run to its end with status 0.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

fail() {
  echo "screenshot: $*" >&2
  exit 1
}

packages=(xvfb xterm xdotool imagemagick fonts-wqy-zenhei fonts-dejavu-core)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

binary=$(realpath -m -- "${1:-$repo/build-release/dmcal}")
out=$(realpath -m -- "${2:-$repo/docs/result-screen.png}")
if [ ! -f "$binary" ] || [ ! -x "$binary" ]; then fail "$binary is not an executable file"; fi
mkdir -p "$(dirname "$out")"

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
  local tenths=$1
  shift
  for ((i = 0; i < tenths; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Xvfb picks a free display itself and writes its number to descriptor 3.
Xvfb -displayfd 3 -screen 0 1100x700x24 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
wait_for 100 test -s "$work/display" || fail "Xvfb did not start"
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

# The shell in the terminal records dmcal's exit status, then keeps the window open for the
# picture. DMCAL_DEBUG_GRID shows that dmcal has drawn its first screen.
title=dmcal-screenshot-$$
# shellcheck disable=SC2016 # the inner shell expands $1, $2 and $?
LANG=C.UTF-8 LC_ALL=C.UTF-8 DMCAL_DEBUG_GRID="$work/grid" \
  xterm -geometry 80x25+0+0 -fa 'DejaVu Sans Mono' -fd 'WenQuanYi Zen Hei' -fs 13 \
  -xrm 'XTerm*allowSendEvents: true' -bg black -fg grey85 -title "$title" \
  -e sh -c '"$1"; echo $? >"$2"; sleep 60' sh "$binary" "$work/status" &
pids+=($!)
window=$(timeout 10 xdotool search --sync --name "$title" | head -n 1) || true
[ -n "$window" ] || fail "the xterm window did not appear"
drawn_or_ended() { [ -s "$work/grid" ] || [ -s "$work/status" ]; }
wait_for 100 drawn_or_ended || fail "dmcal did not draw its screen"
[ -s "$work/grid" ] || fail "dmcal did not run (status $(cat "$work/status"))"
sleep 0.5

xdotool type --window "$window" --delay 60 '145' 2>/dev/null
xdotool key --window "$window" Return 2>/dev/null
sleep 0.5
xdotool type --window "$window" --delay 60 '145.6' 2>/dev/null
xdotool key --window "$window" Return 2>/dev/null
wait_for 100 test -s "$work/status" || fail "dmcal did not end after both frequencies were typed"
status=$(cat "$work/status")
[ "$status" = 0 ] || fail "dmcal ended with status $status"
sleep 0.5

import -window "$window" "$out"
echo "wrote $out"
