#!/usr/bin/env bash
# Measures what a fresh clone costs, as a new user and CI meet it: from an empty compiler
# cache (ccache disabled) with the Debian packages already installed, in a temporary clone,
#   run:  ./dev.sh run until the editor's first window is shown (on an X server of its own)
#   test: ./dev.sh test (the README's test command, which .ci/run runs)
# and prints the wall and CPU (user + sys of all child processes) times of each phase, the
# load during the run and, for the test run, the counts of test functions and data rows.
# A measurement, not a test: CI does not run it.
#
#   scripts/ci-time.sh [--cores LIST] [--worktree] [--keep] [--touch FILE]... [run] [test]
#     run, test    what to measure (default: both, each from a clone of its own)
#     --cores      CPU list for taskset, e.g. 0,1 (default: every CPU)
#     --worktree   measure the working tree (tracked and untracked files) instead of HEAD
#     --keep       keep the temporary folder
#     --touch      after the test run, touch FILE (relative to the checkout) and time the rebuild
set -euo pipefail

SRC=$(cd "$(dirname "$0")/.." && pwd)
CORES=""
KEEP=0
WORKTREE=0
TOUCH=()
WHAT=()
while [ $# -gt 0 ]; do
  case "$1" in
    --worktree) WORKTREE=1 ;;
    --keep) KEEP=1 ;;
    --cores) CORES=$2; shift ;;
    --touch) TOUCH+=("$2"); shift ;;
    run|test) WHAT+=("$1") ;;
    *) sed -n '2,16p' "$0" >&2; exit 2 ;;
  esac
  shift
done
[ ${#WHAT[@]} -gt 0 ] || WHAT=(run test)
[ -n "$CORES" ] || CORES="0-$(($(getconf _NPROCESSORS_ONLN) - 1))"

for tool in git taskset /usr/bin/time Xvfb xwininfo; do
  command -v "$tool" >/dev/null || { echo "ci-time: '$tool' is missing" >&2; exit 1; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/tessaly-ci-time.XXXXXX")
SAMPLER=""
XVFB=""
APP=""
cleanup() {
  [ -n "$SAMPLER" ] && kill "$SAMPLER" 2>/dev/null || true
  [ -n "$APP" ] && kill "$APP" 2>/dev/null || true
  [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null || true
  if [ "$KEEP" -eq 1 ]; then
    echo "kept: $WORK"
  else
    rm -rf "$WORK"
  fi
}
trap cleanup EXIT

# A clone of its own for each measurement, so each starts from nothing.
checkout() { # folder
  local dest=$1
  if [ "$WORKTREE" -eq 1 ]; then
    mkdir -p "$dest"
    (cd "$SRC" && git ls-files -z --cached --others --exclude-standard \
      | xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh \
      | tar --null -T - -cf -) | tar -C "$dest" -xf -
  else
    git clone --quiet --no-hardlinks "$SRC" "$dest"
  fi
  # The test photographs come from Debian packages; copying them keeps downloads out of the figures.
  if [ -d "$SRC/.fixtures" ]; then
    cp -a "$SRC/.fixtures" "$dest/.fixtures"
  fi
}

# cmake and ctest are wrapped so each phase of dev.sh is timed on its own.
SHIM="$WORK/shim"
LOG="$WORK/times.log"
mkdir -p "$SHIM"
for tool in cmake ctest; do
  real=$(command -v "$tool")
  cat >"$SHIM/$tool" <<SHIMEOF
#!/usr/bin/env bash
phase=$tool
case "\${1:-}" in --build) phase=build ;; esac
[ "\$phase" = cmake ] && phase=configure
[ "\$phase" = ctest ] && phase=test
exec /usr/bin/time -f "\$MEASURE-\$phase %e %U %S" -a -o "$LOG" "$real" "\$@"
SHIMEOF
  chmod +x "$SHIM/$tool"
done

LOADS="$WORK/load.log"
(while :; do cut -d' ' -f1 /proc/loadavg >>"$LOADS"; sleep 10; done) &
SAMPLER=$!

if [ "$WORKTREE" -eq 1 ]; then
  what="working tree of $(git -C "$SRC" rev-parse --short HEAD)"
else
  what="commit $(git -C "$SRC" rev-parse --short HEAD)"
fi
echo "ci-time: $what in $WORK, cores $CORES, ccache disabled"
echo "ci-time: load at start $(cut -d' ' -f1-3 /proc/loadavg) on $(getconf _NPROCESSORS_ONLN) CPUs"
status=0
export CCACHE_DISABLE=1
unset TESSALY_BUILD_DIR JOBS

# Is a viewable top-level window of the editor on the display?
editor_window_shown() {
  local id
  for id in $(xwininfo -display "$DISPLAY" -root -children 2>/dev/null | awk '/^ +0x/ { print $1 }'); do
    if xwininfo -display "$DISPLAY" -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      return 0
    fi
  done
  return 1
}

for m in "${WHAT[@]}"; do
  dir="$WORK/$m/tessaly"
  checkout "$dir"
  case "$m" in
    run)
      # An X server of its own, and a new user's home: the first start as a new user meets it.
      mkdir -p "$WORK/run/home"
      exec 5>"$WORK/run/display"
      Xvfb -displayfd 5 -screen 0 1920x1080x24 -nolisten tcp >"$WORK/run/xvfb.log" 2>&1 &
      XVFB=$!
      for _ in $(seq 100); do [ -s "$WORK/run/display" ] && break; sleep 0.1; done
      export DISPLAY=":$(head -n1 "$WORK/run/display")"
      start=$(date +%s.%N)
      (
        cd "$dir"
        export MEASURE=run PATH="$SHIM:$PATH" HOME="$WORK/run/home" XDG_CONFIG_HOME="$WORK/run/home/.config"
        exec taskset -c "$CORES" ./dev.sh run
      ) >"$WORK/run.log" 2>&1 &
      APP=$!
      shown=0
      while kill -0 "$APP" 2>/dev/null; do
        if [ -x "$dir/build/bin/Tessaly" ] && editor_window_shown; then
          shown=1
          break
        fi
        sleep 0.5
      done
      end=$(date +%s.%N)
      if [ "$shown" -eq 1 ]; then
        awk -v a="$start" -v b="$end" 'BEGIN { printf "run-first_window %.1f - -\n", b - a }' >>"$LOG"
        kill "$APP" 2>/dev/null || true
        wait "$APP" 2>/dev/null || true
      else
        status=1
        echo "ci-time: the editor ended before showing a window; see $WORK/run.log (use --keep)"
        tail -n 4 "$WORK/run.log"
      fi
      APP=""
      kill "$XVFB" 2>/dev/null || true
      wait "$XVFB" 2>/dev/null || true
      XVFB=""
      ;;
    test)
      (
        cd "$dir"
        export MEASURE=test PATH="$SHIM:$PATH"
        /usr/bin/time -f "test-total %e %U %S" -a -o "$LOG" taskset -c "$CORES" ./dev.sh test
      ) >"$WORK/test.log" 2>&1 || status=$?
      tail -n 4 "$WORK/test.log"
      if [ -f "$dir/build/Testing/Temporary/LastTest.log" ]; then
        "$SRC/scripts/test-counts.sh" "$dir/build/Testing/Temporary/LastTest.log" || true
      fi
      for f in "${TOUCH[@]}"; do
        touch "$dir/$f"
        (
          cd "$dir"
          jobs=$(taskset -c "$CORES" nproc)
          /usr/bin/time -f "test-rebuild($f) %e %U %S" -a -o "$LOG" \
            taskset -c "$CORES" cmake --build build -j "$jobs" --target all tessaly_tests
        ) >>"$WORK/rebuild.log" 2>&1 || status=$?
      done
      ;;
  esac
done

kill "$SAMPLER" 2>/dev/null || true
wait "$SAMPLER" 2>/dev/null || true
SAMPLER=""

echo
printf '%-40s %10s %10s\n' phase wall_s cpu_s
awk '!/^Command/ && NF == 4 {
  if ($3 == "-") printf "%-40s %10.1f %10s\n", $1, $2, "-"
  else printf "%-40s %10.1f %10.1f\n", $1, $2, $3 + $4 }' "$LOG"
awk '{ s += $1; n++; if ($1 > m) m = $1 } END { if (n) printf "load average (1 min) during the run: mean %.1f, max %.1f\n", s / n, m }' "$LOADS"
[ "$status" -eq 0 ] || echo "ci-time: a step failed (status $status); see $WORK (use --keep)"
exit "$status"
