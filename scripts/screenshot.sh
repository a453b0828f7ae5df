#!/usr/bin/env bash
# Makes docs/result-screen.png: a real run of dmcal in xterm under a virtual X display, with RX 145
# and TX 145.6 typed at the keyboard. Needs: xvfb xterm xdotool imagemagick fonts-wqy-zenhei.
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${1:-build-release/dmcal}
out=${2:-docs/result-screen.png}
mkdir -p "$(dirname "$out")"

display=:77
Xvfb "$display" -screen 0 1100x700x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
sleep 1

LANG=C.UTF-8 LC_ALL=C.UTF-8 xterm -geometry 80x25+0+0 -fa 'DejaVu Sans Mono' -fd 'WenQuanYi Zen Hei' -fs 13 \
  -xrm 'XTerm*allowSendEvents: true' \
  -bg black -fg grey85 -title dmcal -e sh -c "'$PWD/$binary'; sleep 30" &
term=$!
sleep 2
window=$(xdotool search --name dmcal | head -n 1)
xdotool type --window "$window" --delay 60 '145'
xdotool key --window "$window" Return
sleep 0.5
xdotool type --window "$window" --delay 60 '145.6'
xdotool key --window "$window" Return
sleep 1.5
import -window "$window" "$out"
kill $term 2>/dev/null || true
echo "wrote $out"
