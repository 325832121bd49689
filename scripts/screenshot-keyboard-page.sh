#!/usr/bin/env bash
# Takes screenshots of the keyboard page on the simulated keyboard under Xvfb, in Chinese and
# English: scripts/screenshot-keyboard-page.sh BUILD_DIR [OUT_DIR]   (default docs/screenshots)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
out=${2:-$root/docs/screenshots}
program=$build/app/vizor-udaru
vizorctl=$build/cli/vizorctl
[ -x "$program" ] || { echo "no $program: build vizor-udaru first" >&2; exit 1; }
[ -x "$vizorctl" ] || { echo "no $vizorctl: build vizorctl first" >&2; exit 1; }
mkdir -p "$out"

display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done

# The window is centred on the 1280 x 800 screen: its top left corner is at 140,80. Points on
# the page, in screen coordinates:
key_h=(586 226)        # the H key of the picture
tab_keys=(568 340)     # "Keys"
tab_settings=(808 340) # "Settings"
grab() { import -display "$display" -window root -crop 1000x640+140+80 +repage "$1"; }

# shot LANGUAGE_ID SUFFIX: one run of the suite with its own home, language and simulated
# keyboard. The custom effect is set up through vizorctl on the same state file (W, A, S, D in
# the accent colour on dark keys); H is coloured with a click on the page itself.
shot() {
    local id=$1 suffix=$2 home=$work/$2
    mkdir -p "$home/config/VELDO Vizor Udaru" "$home/runtime"
    chmod 700 "$home/runtime"
    printf '{ "LANGUAGE" : %s }\n' "$id" > "$home/config/VELDO Vizor Udaru/settings.json"
    local -a env=(HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/runtime)
    local -a sim=(--simulate=keyboard "--sim-state=$home/sim.json")
    local -a ctl=(env "${env[@]}" "$vizorctl" "${sim[@]}" keyboard)
    {
        "${ctl[@]}" light effect 20 && "${ctl[@]}" light colour 303848 && "${ctl[@]}" group-fill bright &&
            "${ctl[@]}" light colour ff5a36 && for k in 44 64 65 66; do "${ctl[@]}" group-key $k || exit 1; done &&
            "${ctl[@]}" light colour 36c8ff
    } >/dev/null 2>"$home/vizorctl.log" || { cat "$home/vizorctl.log" >&2; exit 1; }
    env "${env[@]}" DISPLAY=$display QT_QPA_PLATFORM=xcb "$program" "${sim[@]}" 2>"$home/log" &
    local pid=$!
    sleep "${SHOT_DELAY:-6}"
    DISPLAY=$display xdotool mousemove "${key_h[@]}" click 1 sleep 0.3 mousemove 1200 760
    sleep 1
    grab "$out/keyboard-light-$suffix.png"
    DISPLAY=$display xdotool mousemove "${tab_settings[@]}" click 1 sleep 0.3 mousemove 1200 760
    sleep 1
    grab "$out/keyboard-settings-$suffix.png"
    DISPLAY=$display xdotool mousemove "${tab_keys[@]}" click 1 sleep 0.3 mousemove 1200 760
    sleep 1
    grab "$out/keyboard-keys-$suffix.png"
    kill "$pid"; wait "$pid" 2>/dev/null || true
    echo "$out/keyboard-light-$suffix.png $out/keyboard-settings-$suffix.png $out/keyboard-keys-$suffix.png"
}
shot 2052 zh
shot 1033 en
