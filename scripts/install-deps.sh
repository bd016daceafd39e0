#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, skipping what is present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev clang-format-14
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libtinyxml2-dev libdevil-dev libjpeg-dev libpng-dev zlib1g-dev libutfcpp-dev
  libsdl2-dev libsdl2-mixer-dev vorbis-tools
  libepoxy-dev libgl1-mesa-dev libgl1-mesa-dri libegl-mesa0
  glslang-dev spirv-cross libspirv-cross-c-shared-dev
  libfreetype-dev fonts-dejavu-core fonts-dejavu-extra imagemagick python3-psd-tools
  python3 python3-pil python3-numpy
  xvfb xauth xdotool
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
