#!/usr/bin/env bash
# withx.sh "<Xvfb arguments>" program [arguments...]
# Runs the program on an X server of its own and returns its exit status. The server takes
# the first free display itself (-displayfd), so programs started side by side never pick
# the same one; only clients holding the run's cookie may connect.
set -u
if [ $# -lt 2 ]; then
  echo "usage: withx.sh \"<Xvfb arguments>\" program [arguments...]" >&2
  exit 2
fi
read -r -a server_args <<<"$1"
shift

dir=$(mktemp -d "${TMPDIR:-/tmp}/tessaly-x.XXXXXX") || exit 1
server=
clean_up() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap clean_up EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

export XAUTHORITY="$dir/auth"
cookie=$(mcookie) || exit 1
# The server loads every cookie of its file whatever display it names; clients look one
# up by display, so the real number is added once the server has chosen it.
touch "$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add :0 . "$cookie" || exit 1
mkfifo "$dir/display" || exit 1
Xvfb -displayfd 3 -auth "$XAUTHORITY" "${server_args[@]}" 3>"$dir/display" >"$dir/log" 2>&1 &
server=$!
# The number arrives once the server accepts connections; end of file means it gave up.
display=
read -r display <"$dir/display"
if ! [[ $display =~ ^[0-9]+$ ]]; then
  echo "withx.sh: Xvfb did not start:" >&2
  cat "$dir/log" >&2
  exit 1
fi
xauth -q -f "$XAUTHORITY" add ":$display" . "$cookie" || exit 1

DISPLAY=":$display" "$@"
