#!/usr/bin/env bash
# demo-peak-memory.sh [build folder]: the peak memory of a whole launcher run
# of the demo game. Writes the demo with the build's make-demo into a scratch
# folder, lets it play itself to its EXIT (AUTOPLAY, no display, SDL's dummy
# drivers) under GNU time (Debian's "time" package) and prints the maximum
# resident set size and the wall time. The build folder defaults to
# build/bench (scripts/bench's optimised tree).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
tandrel=$(realpath "$build/launcher/tandrel")
make=$(realpath "$build/games/demo/make-demo")
[ -x /usr/bin/time ] || { echo "demo-peak-memory: /usr/bin/time is missing (Debian's time package; scripts/setup installs it)" >&2; exit 1; }
folder=$(mktemp -d "${TMPDIR:-/tmp}/tandrel-demo-memory.XXXXXX")
trap 'rm -rf "$folder"' EXIT
"$make" games/demo "$folder"
printf '[DEMOGAME]\r\nAUTOPLAY=1\r\n' >"$folder/Tandrel.ini"
(cd "$folder" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$folder/config" \
  /usr/bin/time -v -o "$folder/time.txt" timeout 60 "$tandrel" -path demo)
kb=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$folder/time.txt")
wall=$(sed -n 's/^[[:space:]]*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$folder/time.txt")
tr -d '\r' <"$folder/Tandrel.ini" | grep -qx 'ROUTE=INTRO-MENU-MEADOW-CAVE-MENU-EXIT' ||
  { echo "demo-peak-memory: the demo did not play through" >&2; exit 1; }
echo "demo-peak-memory: the whole launcher run of the demo (intro, menu, meadow, cave, menu, exit): peak $((kb / 1024)) MiB ($kb KiB resident), wall $wall"
