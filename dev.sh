#!/usr/bin/env bash
# dev.sh run   installs what is missing, builds and starts Tessaly
# dev.sh test  installs what is missing, builds and runs every test
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)

export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
BUILD="${TESSALY_BUILD_DIR:-$ROOT/build}"
JOBS=$(nproc)

build() {
  bash scripts/setup.sh
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTESSALY_EDITION="${TESSALY_EDITION:-norm}" "$@"
  cmake --build "$BUILD" -j "$JOBS"
}

case "${1:-}" in
  run)
    shift
    build
    exec "$BUILD/bin/Tessaly" "$@"
    ;;
  test)
    build
    ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS"
    ;;
  *)
    echo "usage: ./dev.sh run|test" >&2
    exit 2
    ;;
esac
