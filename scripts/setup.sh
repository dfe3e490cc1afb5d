#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the benchmarks and the
# fuzzers need. Idempotent: does nothing when every package is present, and
# refreshes the package lists once only when something has to be installed.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libjsoncpp-dev libicu-dev
  libcairo2-dev libpango1.0-dev fonts-dejavu-core fonts-noto-color-emoji
  fonts-material-design-icons-iconfont fonts-droid-fallback libfontconfig-dev
  libpng-dev libjpeg-dev libgif-dev libtiff-dev libexif-dev
  libhidapi-dev libssl-dev libxml2-dev libglib2.0-dev libarchive-dev
  libqscintilla2-qt5-dev
  clang libclang-rt-14-dev lld mold
  libxcb1-dev libxcb-randr0-dev libxcb-shm0-dev libxcb-xinput-dev libxcb-xkb-dev libxkbcommon-dev libxkbcommon-x11-dev libxcb-imdkit-dev xvfb xdotool x11-apps x11-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
