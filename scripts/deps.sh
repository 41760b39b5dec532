#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
packages=(g++ cmake make pkg-config libsdl2-dev libavformat-dev libavcodec-dev libavutil-dev
          libpng-dev libgtest-dev libgmock-dev libbenchmark-dev
          zlib1g-dev ccache ninja-build
          libfluidsynth-dev fluid-soundfont-gm)
packages+=(clang)  # CI builds with clang as well as g++
packages+=(lld)    # the optimised build's test suites link with it
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
