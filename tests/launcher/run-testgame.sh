#!/usr/bin/env bash
# run-testgame.sh <tandrel> <make-testgame> <games/testgame> [switches...]
# Writes the test game into a fresh folder, runs the tandrel program on it
# with "-path testgame" and the switches, and checks that it ended with
# status 0 and that the game's script wrote its results into the game's ini
# file (Tandrel.ini of the folder the program started in).
set -euo pipefail
tandrel=$(realpath "$1") make=$(realpath "$2") source=$(realpath "$3")
shift 3
folder=$(mktemp -d "${TMPDIR:-/tmp}/tandrel-testgame.XXXXXX")
trap 'rm -rf "$folder"' EXIT
"$make" "$source" "$folder"
export XDG_CONFIG_HOME="$folder/config"
status=0
(cd "$folder" && timeout 60 "$tandrel" -path testgame "$@") || status=$?
if [ "$status" -ne 0 ]; then
  echo "run-testgame: tandrel ended with status $status" >&2
  exit 1
fi
ini="$folder/Tandrel.ini"
expect() {
  if ! tr -d '\r' <"$ini" | grep -qx "$1"; then
    echo "run-testgame: \"$1\" is not in the game's ini file:" >&2
    cat "$ini" >&2
    exit 1
  fi
}
[ -f "$ini" ] || { echo "run-testgame: the game wrote no ini file" >&2; exit 1; }
expect '\[ROOM\]'
expect 'STARTS=1'
expect 'SUM=42'
expect 'GREETING=ROOM-ready'
echo "run-testgame: status 0, results in the game's ini file"
