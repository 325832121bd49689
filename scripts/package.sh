#!/usr/bin/env bash
# Builds the Debian package of a built tree and prints its path: scripts/package.sh BUILD_DIR
# Needs dpkg-dev (dpkg-shlibdeps works out the dependencies). The installed programs find their
# data beside their own prefix, so the tree's configured install prefix does not matter.
set -euo pipefail
build=$(realpath "${1:?usage: package.sh BUILD_DIR}")
out=$build/package
mkdir -p "$out"
rm -rf "$out/_CPack_Packages" "$out"/*.deb
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log" >&2; exit 1; }
deb=$(ls "$out"/*.deb)
dpkg-deb --info "$deb" >/dev/null
echo "$deb"
