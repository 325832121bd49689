#!/usr/bin/env bash
# Takes screenshots of the mouse page on the simulated mouse under Xvfb, in Chinese and English:
#   scripts/screenshot-mouse-page.sh BUILD_DIR [OUT_DIR]   (default OUT_DIR: docs/screenshots)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
out=${2:-$root/docs/screenshots}
program=$build/app/vizor-udaru
[ -x "$program" ] || { echo "no $program: build vizor-udaru first" >&2; exit 1; }
mkdir -p "$out"

display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done

# shot LANGUAGE_ID NAME: one run of the suite with its own home, language and simulated mouse.
shot() {
    local id=$1 name=$2 home=$work/$2
    mkdir -p "$home/config/VELDO Vizor Udaru" "$home/runtime"
    chmod 700 "$home/runtime"
    printf '{ "LANGUAGE" : %s }\n' "$id" > "$home/config/VELDO Vizor Udaru/settings.json"
    DISPLAY=$display HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
        XDG_RUNTIME_DIR=$home/runtime QT_QPA_PLATFORM=xcb \
        "$program" ${SIMULATE:---simulate=mouse-cable} 2>"$home/log" &
    local pid=$!
    sleep "${SHOT_DELAY:-6}"
    # The window is centred on the 1280 x 800 screen.
    import -display "$display" -window root -crop 1000x640+140+80 +repage "$out/$name.png"
    kill "$pid"; wait "$pid" 2>/dev/null || true
    echo "$out/$name.png"
}
shot 2052 mouse-page-zh
shot 1033 mouse-page-en
