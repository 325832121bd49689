#!/usr/bin/env bash
# Pictures of the shell's windows in both languages, taken under Xvfb, into docs/screenshots/.
#   scripts/screenshots.sh [BUILD_DIR]   (default build/full; built first when needed)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/full}
cd "$root"
if [ ! -f "$build/build.ninja" ]; then
  bash scripts/build.sh "$build"
fi
cmake --build "$build" --target shell_screenshots
# A 1440 x 900 screen lays the main window out at 96 DPI (1000 x 640).
xvfb-run -a -s "-screen 0 1440x900x24" "$build/tests/gui_app/shell_screenshots" "$root/docs/screenshots"
# The mouse page on the simulated mouse, from the program itself.
cmake --build "$build" --target vizor-udaru vizorctl
bash scripts/screenshot-mouse-page.sh "$build" "$root/docs/screenshots"
# The settings window with update rows from the tests' stand-in update service.
cmake --build "$build" --target settings_screenshots
xvfb-run -a -s "-screen 0 1440x900x24" "$build/tests/gui_settings/settings_screenshots" "$root/docs/screenshots"
# The lighting pages (mouse lighting tab, mouse pad page, palette) on the simulated devices.
cmake --build "$build" --target lighting_screenshots
xvfb-run -a -s "-screen 0 1440x900x24" "$build/tests/gui_devices/lighting_screenshots" "$root/docs/screenshots"
# The mouse's button panel, macro editor (recording) and recoil editor on the simulated mouse.
cmake --build "$build" --target keys_screenshots
xvfb-run -a -s "-screen 0 1440x900x24" "$build/tests/gui_devices/keys_screenshots" "$root/docs/screenshots"
# The headset's equaliser and voice-effect pages on the simulated headset and chip library.
cmake --build "$build" --target vizor-udaru vizor_simchip
bash scripts/screenshot-headset-pages.sh "$build" "$root/docs/screenshots"
# The keyboard page on the simulated keyboard (custom lighting, settings, keys).
cmake --build "$build" --target vizor-udaru vizorctl
bash scripts/screenshot-keyboard-page.sh "$build" "$root/docs/screenshots"
# The audio page with what a sound server of its own plays, and the music window.
cmake --build "$build" --target audio_screenshots
bash scripts/screenshot-audio-page.sh "$build" "$root/docs/screenshots"
