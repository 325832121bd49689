#!/usr/bin/env bash
# Installs what is missing, builds, and starts the suite. With no supported device
# plugged in it runs on the device simulator, whose state is kept in
# ~/.local/state/vizor-udaru/sim-state.json so the simulated devices remember edits.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh build/full
exec bash scripts/launch.sh build/full "$@"
