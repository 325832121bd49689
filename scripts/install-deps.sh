#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the programs and the tests need.
# Quick when everything is present: it only calls apt when a package is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config git
  libjsoncpp-dev libudev-dev libcurl4-openssl-dev libpulse-dev libxtst-dev
  qt6-base-dev qt6-svg-dev libqt6svg6-dev qt6-qpa-plugins libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth imagemagick xdotool trayer
  python3 openssl xdg-utils
  dbus-daemon
  fonts-noto-cjk fonts-dejavu-core fonts-liberation2
  desktop-file-utils appstream dpkg-dev fakeroot file
  pulseaudio pulseaudio-utils
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The udev rule that gives the logged-in user access to the supported devices' hidraw nodes.
rule="$(cd "$(dirname "$0")/.." && pwd)/data/udev/70-vizor-udaru.rules"
installed=/etc/udev/rules.d/70-vizor-udaru.rules
if [ -f "$rule" ] && [ -d /etc/udev/rules.d ] && ! cmp -s "$rule" "$installed"; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  if $SUDO install -m 0644 "$rule" "$installed"; then
    echo "installed $installed"
    if command -v udevadm >/dev/null; then
      # Not running in a chroot or a container without udev: nothing to reload then.
      $SUDO udevadm control --reload >/dev/null 2>&1 || true
      $SUDO udevadm trigger --subsystem-match=hidraw --action=change >/dev/null 2>&1 || true
    fi
  fi
fi
