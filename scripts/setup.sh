#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need,
# only when some are missing, so a fresh machine needs nothing else.
set -euo pipefail

packages=(
  g++ clang cmake ninja-build pkg-config ccache lld
  zlib1g-dev libogg-dev libvorbis-dev angelscript-dev libopenal-dev
  libsdl2-dev libgl-dev libgl1-mesa-dri libegl-dev libosmesa6-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libpng-dev xfonts-base python3
  libx11-dev xvfb xdotool
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
