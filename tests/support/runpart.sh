#!/usr/bin/env bash
# runpart.sh K N PROGRAM [ARGS...]
# Runs part K of N of a Qt Test program: its functions and data rows (as -datatags lists
# them, in order) are dealt out in turn, so each part takes every N-th of them.
set -euo pipefail
part=$1 parts=$2 program=$3
shift 3
if ! [[ $part =~ ^[0-9]+$ && $parts =~ ^[0-9]+$ ]] || ((part < 1 || part > parts)); then
  echo "runpart: part $part of $parts" >&2
  exit 2
fi

# Listing the tags exits without destroying the test object: temporary folders it made
# go to a folder of their own, removed here.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
listing=$(TMPDIR=$scratch "$program" -datatags)
rm -rf "$scratch"
selected=()
index=0
while IFS= read -r line; do
  [ -n "$line" ] || continue
  # "Class function" or "Class function tag with spaces"
  rest=${line#* }
  function=${rest%% *}
  if [ "$function" = "$rest" ]; then
    item=$function
  else
    item="$function:${rest#* }"
  fi
  if ((index % parts == part - 1)); then
    selected+=("$item")
  fi
  index=$((index + 1))
done <<<"$listing"

if ((index == 0)); then
  echo "runpart: $program lists no test functions" >&2
  exit 1
fi
if ((${#selected[@]} == 0)); then
  echo "runpart: part $part of $parts of $program is empty"
  exit 0
fi
# Output options always go with the selection: the editor takes a lone argument for a photo to open.
exec "$program" -o -,txt "$@" "${selected[@]}"
