#!/usr/bin/env bash
# dev.sh run   installs what is missing, builds what the editor needs and starts Tessaly
# dev.sh test  installs what is missing, builds everything with the tests and runs every test
# JOBS=n sets the number of parallel build and test jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)

export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
BUILD="${TESSALY_BUILD_DIR:-$ROOT/build}"
JOBS="${JOBS:-$(nproc)}"
if ! [[ $JOBS =~ ^[1-9][0-9]*$ ]]; then
  echo "dev.sh: JOBS must be a positive number, not '$JOBS'" >&2
  exit 2
fi

configure() {
  bash scripts/setup.sh
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTESSALY_EDITION="${TESSALY_EDITION:-norm}"
}

case "${1:-}" in
  run)
    shift
    configure
    cmake --build "$BUILD" -j "$JOBS"
    exec "$BUILD/bin/Tessaly" "$@"
    ;;
  test)
    configure
    cmake --build "$BUILD" -j "$JOBS" --target all tessaly_tests
    ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS"
    ;;
  *)
    echo "usage: [JOBS=n] ./dev.sh run|test" >&2
    exit 2
    ;;
esac
