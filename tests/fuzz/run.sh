#!/usr/bin/env bash
# Runs every fuzz target of a build for a bounded time: tests/fuzz/run.sh BUILD_DIR SECONDS
# Seeds come from the delivered DefaultData documents and a few profile lists, written to a
# temporary folder (no corpus is kept in the repository). Prints how many inputs each ran.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
seconds=${2:-30}
# A memory-backed scratch folder keeps the targets' file writes cheap.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=${TMPDIR:-/dev/shm}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The targets' scratch folders go inside it too, so nothing outlives the run.
export TMPDIR="$work"

seeds="$work/seeds"
mkdir -p "$seeds" "$build/fuzz-artifacts"
cp "$root"/data/DefaultData/* "$seeds/"
printf '%s' '{"profilelist":[{"profilename":"profile1","profileUUID":"2024_05_01_13_45_10_123","profileislink":0,"profilelinkmame":""}],"profileselect":0}' >"$seeds/list1.ini"
printf '%s' '{"profilelist":[{"profilename":"Game","profileUUID":"a"},{"profilename":"game(1)","profileUUID":"b"}],"profileselect":7}' >"$seeds/list2.ini"
printf '%s' '{"profilename":"Game","profileUUID":"x","Device":[{"KeyList":[{"Assignment":1048832}]}]}' >"$seeds/import.json"
# Real report descriptors, when the shared test material is there.
cp "$root"/../shared/hid-descriptors/*.bin "$seeds/" 2>/dev/null || true

found=0
status=0
for target in "$build"/tests/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  found=1
  name=$(basename "$target")
  corpus="$work/$name"
  mkdir -p "$corpus"
  log="$work/$name.log"
  if "$target" "$corpus" "$seeds" -max_total_time="$seconds" -max_len=32768 -timeout=20 \
       -artifact_prefix="$build/fuzz-artifacts/$name-" -print_final_stats=1 >"$log" 2>&1; then
    runs=$(grep -o 'Done [0-9]* runs' "$log" | tail -1 | grep -o '[0-9]*' || true)
    echo "$name: ${runs:-?} inputs in ${seconds} s, no crash"
  else
    echo "$name: FAILED (log follows; reproducer in $build/fuzz-artifacts)"
    tail -60 "$log"
    status=1
  fi
done
[ "$found" = 1 ] || { echo "no fuzz targets in $build/tests/fuzz"; exit 1; }
exit "$status"
