#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test; only what is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libbullet-dev
  nlohmann-json3-dev libtweeny-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core desktop-file-utils
  xvfb xauth libgl1-mesa-dri
  sox espeak-ng
  python3
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
