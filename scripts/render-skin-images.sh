#!/usr/bin/env bash
# Draws the skin's PNG pictures (device icons, battery states, phone types, slider thumbs) from
# the SVG drawings below, rendered with Qt. Run after changing a drawing; the PNGs are committed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
skin=$root/data/skin
work=$(mktemp -d)
export QT_QPA_PLATFORM=offscreen
trap 'rm -rf "$work"' EXIT

g++ -std=c++17 -fPIC -O1 -o "$work/render_png" "$root/scripts/render_png.cpp" \
    $(pkg-config --cflags --libs Qt6Svg Qt6Gui)

# render NAME OUT W H SVG-BODY [VIEWBOX]
render() {
    local out=$1 w=$2 h=$3 body=$4 box=${5:-"0 0 48 48"}
    mkdir -p "$(dirname "$out")"
    printf '<svg xmlns="http://www.w3.org/2000/svg" viewBox="%s">%s</svg>\n' "$box" "$body" > "$work/in.svg"
    "$work/render_png" "$work/in.svg" "$out" "$w" "$h"
}

# Device list icons: one drawing per kind, coloured by state. COL = outline, ACC = accent.
declare -A glyph
glyph[ms]='<rect x="14" y="5" width="20" height="38" rx="10" fill="none" stroke="COL" stroke-width="2.6"/><path d="M24 5v13M14 19h20" stroke="COL" stroke-width="2"/><rect x="22.4" y="9" width="3.2" height="7" rx="1.6" fill="ACC"/><path d="M18 33h12" stroke="ACC" stroke-width="2" stroke-linecap="round"/>'
glyph[hard_mp]='<rect x="5" y="11" width="38" height="26" rx="4" fill="none" stroke="COL" stroke-width="2.6"/><path d="M9 31h30" stroke="ACC" stroke-width="2.4" stroke-linecap="round"/>'
glyph[soft_mp]='<rect x="5" y="11" width="38" height="26" rx="7" fill="none" stroke="COL" stroke-width="2.6"/><path d="M9 30c5-4 9 4 15 0s10-4 15 0" fill="none" stroke="ACC" stroke-width="2.4" stroke-linecap="round"/>'
glyph[hd]='<path d="M9 28v-5a15 15 0 0 1 30 0v5" fill="none" stroke="COL" stroke-width="2.6"/><rect x="6" y="26" width="9" height="14" rx="3" fill="ACC"/><rect x="33" y="26" width="9" height="14" rx="3" fill="ACC"/>'
glyph[kb]='<rect x="4" y="13" width="40" height="22" rx="4" fill="none" stroke="COL" stroke-width="2.6"/><path d="M10 20h3M17 20h3M24 20h3M31 20h3M10 26h3M17 26h3M24 26h3M31 26h3" stroke="COL" stroke-width="2.4"/><path d="M15 31h18" stroke="ACC" stroke-width="2.4" stroke-linecap="round"/>'
glyph[hub]='<rect x="8" y="14" width="32" height="20" rx="4" fill="none" stroke="COL" stroke-width="2.6"/><path d="M15 24h3M22.5 24h3M30 24h3" stroke="ACC" stroke-width="3"/>'
glyph[unknow]='<circle cx="24" cy="24" r="17" fill="none" stroke="COL" stroke-width="2.6"/><path d="M19 19a5 5 0 1 1 6 5v4" fill="none" stroke="ACC" stroke-width="2.6" stroke-linecap="round"/><circle cx="25" cy="33" r="1.8" fill="ACC"/>'
declare -A state_col=([normal]='#8A90A0' [selected]='#F2F4F8' [synchro_normal]='#8A90A0' [synchro_selected]='#F2F4F8')
declare -A state_acc=([normal]='#5C6270' [selected]='#FF5A36' [synchro_normal]='#2EC4B6' [synchro_selected]='#2EC4B6')
for kind in "${!glyph[@]}"; do
    for state in "${!state_col[@]}"; do
        body=${glyph[$kind]//COL/${state_col[$state]}}
        body=${body//ACC/${state_acc[$state]}}
        render "$skin/common/device_ico/${kind}_device_${state}.png" 96 96 "$body"
    done
done

# Battery states: 0 on battery, 1 charging, 2 full.
shell='<rect x="2" y="3" width="32" height="16" rx="4" fill="none" stroke="#C9CED8" stroke-width="2"/><rect x="35" y="8" width="3" height="6" rx="1.2" fill="#C9CED8"/>'
render "$skin/power/powered.png" 80 44 "$shell<rect x=\"5\" y=\"6\" width=\"26\" height=\"10\" rx=\"2\" fill=\"#5C6270\"/>" "0 0 40 22"
render "$skin/power/powering.png" 80 44 "$shell<path d=\"M20 5l-7 7h5l-2 6 8-8h-5z\" fill=\"#FFC23D\"/>" "0 0 40 22"
render "$skin/power/power.png" 80 44 "$shell<rect x=\"5\" y=\"6\" width=\"26\" height=\"10\" rx=\"2\" fill=\"#3DD68C\"/>" "0 0 40 22"

# Phone types shown by the mouse pad's charger.
phone='<rect x="12" y="4" width="24" height="40" rx="5" fill="none" stroke="#C9CED8" stroke-width="2.4"/>'
render "$skin/power/Phone_type_iphone.png" 48 48 "$phone<rect x=\"19\" y=\"7\" width=\"10\" height=\"3\" rx=\"1.5\" fill=\"#C9CED8\"/>"
render "$skin/power/Phone_type_samsung.png" 48 48 "$phone<circle cx=\"24\" cy=\"9\" r=\"1.8\" fill=\"#C9CED8\"/>"
render "$skin/power/Phone_type_other.png" 48 48 "$phone<path d=\"M20 38h8\" stroke=\"#C9CED8\" stroke-width=\"2\"/>"
render "$skin/power/Phone_type_no_device.png" 48 48 "$phone<path d=\"M8 40L40 8\" stroke=\"#E0323E\" stroke-width=\"2.6\"/>"

# DPI slider thumbs: the active stage's and the others'.
render "$skin/Control/SliderBar1_Thumb.png" 48 48 '<circle cx="12" cy="12" r="9" fill="#FF5A36" stroke="#FFFFFF" stroke-width="3"/>' "0 0 24 24"
render "$skin/Control/SliderBar2_Thumb.png" 48 48 '<circle cx="12" cy="12" r="9" fill="#3A3F4B" stroke="#C9CED8" stroke-width="2"/>' "0 0 24 24"
echo "skin images written under $skin"
