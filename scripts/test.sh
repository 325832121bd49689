#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#  1. the full build (GUI included) with its tests, and its Debian package (when dpkg-dev is there),
#  2. the Qt-free code and its tests under AddressSanitizer + UndefinedBehaviorSanitizer,
#  3. the threaded transport and simulator tests under ThreadSanitizer,
#  4. the fuzz targets for a bounded time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
jobs=$(nproc)
ctest_args=(--output-on-failure -j "$jobs" --timeout 300)

echo "== build: full"
bash scripts/build.sh build/full -DVIZOR_WERROR=ON
ctest --test-dir build/full "${ctest_args[@]}"

echo "== package: Debian (from the full build)"
if command -v dpkg-shlibdeps >/dev/null && command -v dpkg-deb >/dev/null; then
  bash scripts/package.sh build/full
else
  echo "skipped: the packaging tools (dpkg-dev) are not installed"
fi

echo "== build: address,undefined (Qt-free)"
BUILD_TYPE=Debug bash scripts/build.sh build/asan -DVIZOR_WERROR=ON -DVIZOR_BUILD_GUI=OFF \
  -DVIZOR_BUILD_BENCH=OFF -DVIZOR_SANITIZE=address,undefined
ctest --test-dir build/asan "${ctest_args[@]}"

echo "== build: thread (channel and simulator)"
BUILD_TYPE=Debug bash scripts/build.sh build/tsan -DVIZOR_WERROR=ON -DVIZOR_BUILD_GUI=OFF \
  -DVIZOR_BUILD_BENCH=OFF -DVIZOR_SANITIZE=thread
ctest --test-dir build/tsan "${ctest_args[@]}" -L threaded

if [ -f tests/fuzz/CMakeLists.txt ]; then
  echo "== fuzz (clang, libFuzzer + address,undefined)"
  CC=clang CXX=clang++ BUILD_TYPE=Debug bash scripts/build.sh build/fuzz -DVIZOR_BUILD_GUI=OFF \
    -DVIZOR_BUILD_TESTS=OFF -DVIZOR_BUILD_BENCH=OFF -DVIZOR_BUILD_FUZZ=ON
  bash tests/fuzz/run.sh build/fuzz "${FUZZ_SECONDS:-30}"
fi
echo "== all tests passed"
