#!/usr/bin/env bash
# Installs the Debian packages the project needs (only those missing) and
# prepares the test fixtures in .fixtures/. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  cmake ninja-build g++ pkg-config ccache lld
  qtbase5-dev qtbase5-dev-tools libqt5opengl5-dev qttools5-dev qttools5-dev-tools libqt5svg5-dev
  qt5-image-formats-plugins libopencv-core-dev libopencv-imgproc-dev libopencv-photo-dev libopencv-dnn-dev libgmic-dev libfreeimage-dev libfreeimageplus-dev libjpeg-dev
  libraw-dev libdlib-dev libdlib-data libsane-dev sane-utils libbenchmark-dev zlib1g-dev
  xvfb xauth libtiff-tools openssl fonts-liberation2 fonts-roboto qttranslations5-l10n
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
updated=0
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  updated=1
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Fixtures come from Debian packages only: unpacked, never installed.
FIX=.fixtures
fetch_package() { # package destination
  local pkg=$1 dest=$2
  local tmp
  tmp=$(mktemp -d)
  if ! (cd "$tmp" && apt-get download "$pkg" >/dev/null 2>&1); then
    if [ $updated -eq 0 ]; then
      $SUDO apt-get update -qq
      updated=1
    fi
    (cd "$tmp" && apt-get download "$pkg" >/dev/null)
  fi
  dpkg-deb -x "$tmp"/"$pkg"_*.deb "$dest"
  rm -rf "$tmp"
}

mkdir -p "$FIX"
if [ ! -f "$FIX/IMG_5952.CR2" ]; then
  tmp=$(mktemp -d)
  fetch_package rawtran-doc "$tmp"
  cp "$tmp/usr/share/doc/rawtran/IMG_5952.CR2" "$FIX/IMG_5952.CR2.part"
  mv "$FIX/IMG_5952.CR2.part" "$FIX/IMG_5952.CR2"
  rm -rf "$tmp"
fi
if [ ! -f "$FIX/skimage/.complete" ]; then
  tmp=$(mktemp -d)
  fetch_package python3-skimage "$tmp"
  rm -rf "$FIX/skimage"
  mkdir -p "$FIX/skimage"
  find "$tmp/usr/lib/python3/dist-packages/skimage/data" -maxdepth 1 -type f \
    \( -name '*.png' -o -name '*.jpg' -o -name '*.tif' \) -exec cp {} "$FIX/skimage/" \;
  touch "$FIX/skimage/.complete"
  rm -rf "$tmp"
fi
echo "Setup complete."
