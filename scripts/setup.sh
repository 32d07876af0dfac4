#!/usr/bin/env bash
# Installs the Debian packages the project needs (only those missing) and
# prepares the test fixtures in .fixtures/. Safe to run again. With --judging it also
# unpacks the photographs restore_eval judges the restoration on (a 96 MB download).
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  cmake ninja-build g++ pkg-config ccache lld
  qtbase5-dev qtbase5-dev-tools libqt5opengl5-dev qttools5-dev qttools5-dev-tools libqt5svg5-dev
  qt5-image-formats-plugins libopencv-core-dev libopencv-imgproc-dev libopencv-photo-dev libopencv-dnn-dev libgmic-dev libfreeimage-dev libfreeimageplus-dev libjpeg-dev
  libraw-dev libdlib-dev libdlib-data libsane-dev sane-utils libbenchmark-dev zlib1g-dev
  xvfb xauth libtiff-tools openssl fonts-liberation2 fonts-roboto qttranslations5-l10n locales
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
if [ ! -f "$FIX/locale/de_DE.utf8/LC_NUMERIC" ]; then
  # A locale with a decimal comma, for the tests of reading numbers in the user's locale.
  rm -rf "$FIX/locale"
  mkdir -p "$FIX/locale"
  localedef -i de_DE -f UTF-8 "$FIX/locale/de_DE.part"
  mv "$FIX/locale/de_DE.part" "$FIX/locale/de_DE.utf8"
fi
if [ "${1:-}" = "--judging" ] && [ ! -f "$FIX/opencv/.complete" ]; then
  # Photographs of the library's examples (architecture, paintings, fur, foliage, fruit).
  tmp=$(mktemp -d)
  fetch_package opencv-doc "$tmp"
  rm -rf "$FIX/opencv"
  mkdir -p "$FIX/opencv"
  ex="$tmp/usr/share/doc/opencv-doc/examples"
  for f in baboon.jpg building.jpg butterfly.jpg fruits.jpg starry_night.jpg messi5.jpg aloeL.jpg leuvenA.jpg \
    squirrel_cls.jpg home.jpg graf1.png aero1.jpg; do
    cp "$ex/data/$f" "$FIX/opencv/"
  done
  cp "$ex/hfs/data/000.jpg" "$FIX/opencv/hfs000.jpg"
  touch "$FIX/opencv/.complete"
  rm -rf "$tmp"
fi
echo "Setup complete."
