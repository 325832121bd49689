#!/usr/bin/env bash
# Starts the suite from a build tree: the window when there is a display, else the CLI's
# report. Runs on the simulator unless a supported device is plugged in (or VIZOR_SIMULATE is set).
set -euo pipefail
build=$1; shift || true
state_dir=${XDG_STATE_HOME:-$HOME/.local/state}/vizor-udaru
mkdir -p "$state_dir"
if [ -z "${VIZOR_SIMULATE+x}" ] && ! "$build/cli/vizorctl" list --supported-only >/dev/null 2>&1; then
  export VIZOR_SIMULATE=default
  export VIZOR_SIM_STATE=${VIZOR_SIM_STATE:-$state_dir/sim-state.json}
  echo "no supported device found: running on the simulator (state in $VIZOR_SIM_STATE)"
fi
# Keep the packet lines out of the report: each run logs them afresh to a file unless told otherwise.
if [ -z "${VIZOR_LOG+x}" ]; then
  export VIZOR_LOG=$state_dir/packets.log
  : >"$VIZOR_LOG"
  echo "packet log: $VIZOR_LOG"
fi
# The per-user settings document an installer creates; the saved language is kept in it.
settings_dir="${XDG_CONFIG_HOME:-$HOME/.config}/VELDO Vizor Udaru"
mkdir -p "$settings_dir"
[ -e "$settings_dir/settings.json" ] || printf '{}\n' >"$settings_dir/settings.json"
if [ -x "$build/app/vizor-udaru" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$build/app/vizor-udaru" "$@"
fi
if [ -x "$build/app/vizor-udaru" ] && command -v xvfb-run >/dev/null && [ -n "${VIZOR_HEADLESS_GUI:-}" ]; then
  exec xvfb-run -a "$build/app/vizor-udaru" "$@"
fi
"$build/cli/vizorctl" list
exec "$build/cli/vizorctl" info
