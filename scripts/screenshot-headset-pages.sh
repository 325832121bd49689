#!/usr/bin/env bash
# Screenshots of the headset's two audio pages (equaliser and microphone, voice effects) on the
# simulated headset and its simulated chip library, under Xvfb, in Chinese and English:
#   scripts/screenshot-headset-pages.sh BUILD_DIR [OUT_DIR]   (default OUT_DIR: docs/screenshots)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
out=${2:-$root/docs/screenshots}
program=$build/app/vizor-udaru
[ -x "$program" ] || { echo "no $program: build vizor-udaru first" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool is needed (scripts/install-deps.sh)" >&2; exit 1; }
mkdir -p "$out"

display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done

# Where the page's controls are on the 1280 x 800 screen (the window is centred).
voice_tab="940 330"
magic_tab="1056 330"
bass_preset="571 383"
magic_switch="427 417"
magic_effect_3="807 493"

click() { DISPLAY=$display xdotool mousemove $1 $2 click 1; sleep 1; }
grab() { import -display "$display" -window root -crop 1000x640+140+80 +repage "$out/$1.png"; echo "$out/$1.png"; }

# shots LANGUAGE_ID SUFFIX: one run with its own home and language; both pages.
shots() {
    local id=$1 suffix=$2 home=$work/$2
    mkdir -p "$home/config/VELDO Vizor Udaru" "$home/runtime"
    chmod 700 "$home/runtime"
    printf '{ "LANGUAGE" : %s }\n' "$id" > "$home/config/VELDO Vizor Udaru/settings.json"
    DISPLAY=$display HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
        XDG_RUNTIME_DIR=$home/runtime QT_QPA_PLATFORM=xcb VIZOR_LOG=off \
        "$program" --simulate=headset --sim-state="$home/sim.json" 2>"$home/log" &
    local pid=$!
    sleep "${SHOT_DELAY:-6}"
    click $voice_tab
    click $bass_preset
    grab "headset-equaliser-$suffix"
    click $magic_tab
    click $magic_switch
    click $magic_effect_3
    grab "headset-voice-effects-$suffix"
    kill "$pid"; wait "$pid" 2>/dev/null || true
}
shots 2052 zh
shots 1033 en
