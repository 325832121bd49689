#!/usr/bin/env bash
# Draws the hicolor PNG icons from the logo (data/skin/shell/logo.svg), rendered with Qt. Run after
# changing the logo; the PNGs are committed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++17 -fPIC -O1 -o "$work/render_png" "$root/scripts/render_png.cpp" $(pkg-config --cflags --libs Qt6Svg Qt6Gui)
for size in 16 32 48 64 128 256; do
  QT_QPA_PLATFORM=offscreen "$work/render_png" "$root/data/skin/shell/logo.svg" "$root/packaging/icons/${size}x${size}.png" "$size" "$size"
done
