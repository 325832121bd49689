#!/usr/bin/env bash
# Takes the audio page (with what a sound server of its own plays on the strip) and the music
# window under Xvfb, in Chinese and English:
#   scripts/screenshot-audio-page.sh BUILD_DIR [OUT_DIR]   (default OUT_DIR: docs/screenshots)
# The sound server is a pulseaudio daemon with a 48 kHz stereo null sink in a temporary runtime
# folder, fed a few tones rising and falling; without pulseaudio the strip stays empty.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
out=${2:-$root/docs/screenshots}
tool=$build/tests/gui_devices/audio_screenshots
[ -x "$tool" ] || { echo "no $tool: build audio_screenshots first" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work
chmod 700 "$work"
if command -v pulseaudio >/dev/null && command -v pacat >/dev/null && command -v python3 >/dev/null; then
    HOME=$work pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --log-target=stderr \
        -L "module-null-sink sink_name=screenshots rate=48000 channels=2" \
        -L "module-native-protocol-unix auth-anonymous=1" 2>"$work/pulse.log" &
    pids+=($!)
    for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
    # Three tones whose loudness rises and falls, so the strip shows a few peaks.
    python3 -c '
import math, struct, sys
rate, t = 48000, 0
while True:
    frames = []
    for _ in range(480):
        s = t / rate
        v = sum(a * math.sin(2 * math.pi * f * s) * (0.6 + 0.4 * math.sin(2 * math.pi * 0.7 * s + p))
                for f, a, p in ((220, 5000, 0), (1300, 3000, 2), (4200, 1500, 4)))
        frames.append(struct.pack("<hh", int(v), int(v)))
        t += 1
    sys.stdout.buffer.write(b"".join(frames))
' 2>/dev/null | pacat --raw --format=s16le --rate=48000 --channels=2 --device=screenshots &
    pids+=($!)
else
    echo "pulseaudio, pacat or python3 missing: the strip stays empty" >&2
fi
xvfb-run -a -s "-screen 0 1440x900x24" "$tool" "$out"
