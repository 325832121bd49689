#!/usr/bin/env bash
# Takes screenshots of the mouse page on the simulated mouse under Xvfb, in Chinese and English:
#   scripts/screenshot-mouse-page.sh BUILD_DIR [OUT_DIR]   (default OUT_DIR: docs/screenshots)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
out=${2:-$root/docs/screenshots}
program=$build/app/vizor-udaru
vizorctl=$build/cli/vizorctl
[ -x "$program" ] || { echo "no $program: build vizor-udaru first" >&2; exit 1; }
mkdir -p "$out"

display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done

# shot LANGUAGE_ID SUFFIX: one run of the suite with its own home, language and simulated mouse.
# Stage 5 is switched off first (through vizorctl, on the same state file), so the page shows a
# disabled row; the pointer rests on the settings button, so its tool tip shows. A second picture
# shows the pointer and scroll tab with the sliders' values.
shot() {
    local id=$1 suffix=$2 home=$work/$2
    mkdir -p "$home/config/VELDO Vizor Udaru" "$home/runtime"
    chmod 700 "$home/runtime"
    printf '{ "LANGUAGE" : %s }\n' "$id" > "$home/config/VELDO Vizor Udaru/settings.json"
    local -a env=(HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/runtime)
    local -a sim=(${SIMULATE:---simulate=mouse-cable} "--sim-state=$home/sim.json")
    if [ -x "$vizorctl" ]; then
        env "${env[@]}" "$vizorctl" "${sim[@]}" mouse stage-enable 5 off >/dev/null 2>"$home/vizorctl.log"
    fi
    env "${env[@]}" DISPLAY=$display QT_QPA_PLATFORM=xcb "$program" "${sim[@]}" 2>"$home/log" &
    local pid=$!
    sleep "${SHOT_DELAY:-6}"
    # The window is centred on the 1280 x 800 screen: its top left corner is at 140,80.
    DISPLAY=$display xdotool mousemove 1013 107 sleep 0.3 mousemove 1014 108
    sleep 1.5
    import -display "$display" -window root -crop 1000x640+140+80 +repage "$out/mouse-page-$suffix.png"
    DISPLAY=$display xdotool mousemove 935 210 click 1 sleep 0.5 mousemove 900 760
    sleep 1
    import -display "$display" -window root -crop 1000x640+140+80 +repage "$out/mouse-pointer-$suffix.png"
    kill "$pid"; wait "$pid" 2>/dev/null || true
    echo "$out/mouse-page-$suffix.png $out/mouse-pointer-$suffix.png"
}
shot 2052 zh
shot 1033 en
