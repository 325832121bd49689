#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs what was installed, as a user would:
#   install_test.sh BUILD_DIR SOURCE_DIR
# - every file of the layout is there (data, udev rule, desktop entry, metainfo, icons, man pages,
#   completions), and the desktop files pass their validators when those are installed;
# - the installed vizorctl reads the simulated devices and finds the installed data, not the source's;
# - the installed vizor-udaru starts offscreen up to its first page and ends cleanly on SIGTERM.
set -euo pipefail
build=$(realpath "$1"); source=$(realpath "$2")
work=$(mktemp -d)
gui_pid=
cleanup() {
  [ -n "$gui_pid" ] && kill "$gui_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
# The prefix moves with the program: nothing may depend on where it was installed first.
mv "$prefix" "$work/moved" && prefix=$work/moved

id=com.veldo.VizorUdaru
for f in bin/vizorctl share/vizor-udaru/DefaultData/mouse.Json share/vizor-udaru/skin/main.xml \
         share/vizor-udaru/languages/Language.config share/vizor-udaru/udev/70-vizor-udaru.rules \
         lib/udev/rules.d/70-vizor-udaru.rules share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/48x48/apps/$id.png \
         share/icons/hicolor/256x256/apps/$id.png share/man/man1/vizorctl.1 \
         share/bash-completion/completions/vizorctl share/zsh/vendor-completions/_vizorctl; do
  [ -s "$prefix/$f" ] || fail "missing $f"
done
grep -q '^\.TH VIZORCTL 1' "$prefix/share/man/man1/vizorctl.1" || fail "vizorctl.1 has no title line"
grep -q '^\.B info' "$prefix/share/man/man1/vizorctl.1" || fail "vizorctl.1 does not list the info command"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
fi
bash -n "$prefix/share/bash-completion/completions/vizorctl" || fail "bash completion syntax"

# A clean user: nothing of the caller's home, data or runtime folders.
export HOME=$work/home XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME= XDG_DATA_HOME= VIZOR_DATA_DIR=
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset VIZOR_SIMULATE VIZOR_SIM_STATE

VIZOR_LOG=off "$prefix/bin/vizorctl" --simulate info >"$work/info.json" || fail "vizorctl --simulate info"
grep -q '"mouse"' "$work/info.json" || fail "vizorctl info lists no mouse: $(cat "$work/info.json")"
"$prefix/bin/vizorctl" --version | grep -q '^vizorctl ' || fail "vizorctl --version"
if "$prefix/bin/vizorctl" doctor --help >/dev/null 2>&1; then
  VIZOR_LOG=off "$prefix/bin/vizorctl" --simulate doctor --json >"$work/doctor.json" || true
  grep -q "\"$prefix/share/vizor-udaru\"" "$work/doctor.json" || fail "the installed vizorctl does not read the installed data: $(cat "$work/doctor.json")"
fi

if [ -x "$prefix/bin/vizor-udaru" ]; then
  [ -s "$prefix/share/man/man1/vizor-udaru.1" ] || fail "missing vizor-udaru.1"
  # start_gui LOG_LINE [OPTIONS...]: runs it until LOG_LINE is logged, then ends it with SIGTERM.
  start_gui() {
    local expect=$1 log=$work/gui.log
    shift
    rm -f "$log"
    QT_QPA_PLATFORM=offscreen VIZOR_LOG=$log "$prefix/bin/vizor-udaru" --simulate=mouse-cable "$@" >"$work/gui.out" 2>&1 &
    gui_pid=$!
    for _ in $(seq 1 300); do
      grep -q "$expect" "$log" 2>/dev/null && break
      kill -0 "$gui_pid" 2>/dev/null || fail "vizor-udaru $* ended early: $(cat "$work/gui.out")"
      sleep 0.1
    done
    grep -q "$expect" "$log" || fail "vizor-udaru $* did not log \"$expect\" within 30 s"
    kill -TERM "$gui_pid"
    local status=0
    wait "$gui_pid" || status=$?
    gui_pid=
    [ "$status" -eq 0 ] || fail "vizor-udaru $* ended with $status on SIGTERM"
  }
  start_gui 'main window shown'
  # The session's autostart: in the tray (minimised where the desktop has none), never shown.
  start_gui 'main window kept in the tray\|no tray on this desktop: main window minimised' --hidden
  ! grep -q 'main window shown' "$work/gui.log" || fail "vizor-udaru --hidden showed its window"
  "$prefix/bin/vizor-udaru" --version | grep -q '^vizor-udaru ' || fail "vizor-udaru --version"
fi
echo "installed layout and programs: ok"
