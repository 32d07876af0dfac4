#!/usr/bin/env bash
# Measures what a fresh clone costs: runs the README's test command (./dev.sh test) in a
# temporary clone with ccache disabled, pinned to two cores, and prints the wall and CPU
# (user + sys of all child processes) times of configure, build and test, and the load.
# A measurement, not a test: CI does not run it.
#
#   scripts/build-time.sh [--worktree] [--keep] [--cores LIST] [--touch FILE]...
#     --worktree   measure the working tree (tracked and untracked files) instead of HEAD
#     --keep       keep the temporary folder
#     --cores      CPU list for taskset (default 0,1)
#     --touch      after the test run, touch FILE (relative to the checkout) and time the rebuild
set -euo pipefail

SRC=$(cd "$(dirname "$0")/.." && pwd)
CORES=0,1
KEEP=0
WORKTREE=0
TOUCH=()
while [ $# -gt 0 ]; do
  case "$1" in
    --worktree) WORKTREE=1 ;;
    --keep) KEEP=1 ;;
    --cores) CORES=$2; shift ;;
    --touch) TOUCH+=("$2"); shift ;;
    *) sed -n '2,12p' "$0" >&2; exit 2 ;;
  esac
  shift
done

for tool in git taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "build-time: '$tool' is missing" >&2; exit 1; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/tessaly-build-time.XXXXXX")
SAMPLER=""
cleanup() {
  [ -n "$SAMPLER" ] && kill "$SAMPLER" 2>/dev/null || true
  if [ "$KEEP" -eq 1 ]; then
    echo "kept: $WORK"
  else
    rm -rf "$WORK"
  fi
}
trap cleanup EXIT

CHECKOUT="$WORK/tessaly"
if [ "$WORKTREE" -eq 1 ]; then
  mkdir -p "$CHECKOUT"
  (cd "$SRC" && git ls-files -z --cached --others --exclude-standard \
    | xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh \
    | tar --null -T - -cf -) | tar -C "$CHECKOUT" -xf -
  what="working tree of $(git -C "$SRC" rev-parse --short HEAD)"
else
  git clone --quiet --no-hardlinks "$SRC" "$CHECKOUT"
  what="commit $(git -C "$CHECKOUT" rev-parse --short HEAD)"
fi
# The test photographs come from Debian packages; copying them keeps downloads out of the figures.
if [ -d "$SRC/.fixtures" ]; then
  cp -a "$SRC/.fixtures" "$CHECKOUT/.fixtures"
fi

# cmake and ctest are wrapped so each phase of dev.sh is timed on its own.
SHIM="$WORK/shim"
LOG="$WORK/times.log"
mkdir -p "$SHIM"
for tool in cmake ctest; do
  real=$(command -v "$tool")
  cat >"$SHIM/$tool" <<EOF
#!/usr/bin/env bash
phase=$tool
case "\${1:-}" in --build) phase=build ;; esac
[ "\$phase" = cmake ] && phase=configure
[ "\$phase" = ctest ] && phase=test
exec /usr/bin/time -f "\$phase %e %U %S" -a -o "$LOG" "$real" "\$@"
EOF
  chmod +x "$SHIM/$tool"
done

LOADS="$WORK/load.log"
(while :; do cut -d' ' -f1 /proc/loadavg >>"$LOADS"; sleep 10; done) &
SAMPLER=$!

echo "build-time: $what in $WORK, cores $CORES, ccache disabled"
echo "build-time: load at start $(cut -d' ' -f1-3 /proc/loadavg) on $(getconf _NPROCESSORS_ONLN) CPUs"
status=0
(
  cd "$CHECKOUT"
  export CCACHE_DISABLE=1 PATH="$SHIM:$PATH"
  unset TESSALY_BUILD_DIR
  /usr/bin/time -f "total %e %U %S" -a -o "$LOG" taskset -c "$CORES" ./dev.sh test
) >"$WORK/dev.log" 2>&1 || status=$?
tail -n 4 "$WORK/dev.log"

for f in "${TOUCH[@]}"; do
  touch "$CHECKOUT/$f"
  (
    cd "$CHECKOUT"
    export CCACHE_DISABLE=1
    jobs=$(taskset -c "$CORES" nproc)
    /usr/bin/time -f "rebuild($f) %e %U %S" -a -o "$LOG" \
      taskset -c "$CORES" cmake --build build -j "$jobs"
  ) >>"$WORK/rebuild.log" 2>&1 || status=$?
done

kill "$SAMPLER" 2>/dev/null || true
wait "$SAMPLER" 2>/dev/null || true
SAMPLER=""

echo
printf '%-40s %10s %10s\n' phase wall_s cpu_s
awk '!/^Command/ && NF == 4 { printf "%-40s %10.1f %10.1f\n", $1, $2, $3 + $4 }' "$LOG"
awk '{ s += $1; n++; if ($1 > m) m = $1 } END { if (n) printf "load average (1 min) during the run: mean %.1f, max %.1f\n", s / n, m }' "$LOADS"
[ "$status" -eq 0 ] || echo "build-time: a step failed (status $status); see $WORK/dev.log (use --keep)"
exit "$status"
