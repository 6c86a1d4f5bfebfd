#!/usr/bin/env bash
# run-libraries.sh <tandrel> <make-testgame> <games/testgame>
# A game that plays no movie and prints nothing costs the player no movie or
# print libraries: FFmpeg's, cairo and CUPS are loaded when first used. The
# program needs none of them (its dynamic section), and the test game, run
# to its end, has the dynamic linker load none of them (the linker's own
# record of every file it loads, start-up and later).
set -euo pipefail
tandrel=$(realpath "$1") make=$(realpath "$2") source=$(realpath "$3")
folder=$(mktemp -d "${TMPDIR:-/tmp}/tandrel-libraries.XXXXXX")
trap 'rm -rf "$folder"' EXIT
libraries='libavformat|libavcodec|libavutil|libswscale|libswresample|libcairo|libcups'
status=0

needed=$(readelf -d "$tandrel" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || { echo "run-libraries: no needed libraries read from $tandrel" >&2; exit 1; }
if grep -E "^($libraries)\." <<<"$needed" >&2; then
  echo "run-libraries: $(basename "$tandrel") needs the libraries above" >&2
  status=1
fi

"$make" "$source" "$folder"
export XDG_CONFIG_HOME="$folder/config"
mkdir "$folder/loaded"
run=0
(cd "$folder" && LD_DEBUG=files LD_DEBUG_OUTPUT="$folder/loaded/ld" timeout 60 "$tandrel" -path testgame) || run=$?
if [ "$run" -ne 0 ]; then
  echo "run-libraries: tandrel ended with status $run" >&2
  exit 1
fi
loaded=$(cat "$folder"/loaded/ld.* | sed -n 's/^[[:space:]]*[0-9]*:[[:space:]]*file=\([^ ]*\) .*/\1/p' | sort -u)
grep -q '^libSDL2' <<<"$loaded" || { echo "run-libraries: the linker's record of loaded files is missing" >&2; exit 1; }
if grep -E "^($libraries)\." <<<"$loaded" >&2; then
  echo "run-libraries: the test game loaded the libraries above" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "run-libraries: $(wc -l <<<"$loaded") libraries loaded, none of FFmpeg, cairo or CUPS"
exit "$status"
