#!/usr/bin/env bash
# run-demo-faults.sh <tandrel> <make-demo> <games/demo>
# A player's basics with the demo game playing itself (AUTOPLAY) without a display:
#  1. a damaged picture and a damaged sound in the game's folder: the run ends by the game's EXIT with
#     status 0, and one message on the error stream names each file;
#  2. a sound device that does not open: the game plays through silently, and says so once.
set -euo pipefail
tandrel=$(realpath "$1") make=$(realpath "$2") source=$(realpath "$3")
folder=$(mktemp -d "${TMPDIR:-/tmp}/tandrel-demo-faults.XXXXXX")
trap 'rm -rf "$folder"' EXIT
fail() { echo "run-demo-faults: $*" >&2; exit 1; }

# Runs the demo in a fresh copy ($1: the copy's folder; the rest: environment settings); stderr in $1/err.
play() {
  local where=$1
  shift
  mkdir -p "$where"
  "$make" "$source" "$where"
  printf '[DEMOGAME]\r\nAUTOPLAY=1\r\n' >"$where/Tandrel.ini"
}
run() {
  local where=$1 status=0
  shift
  (cd "$where" && env XDG_CONFIG_HOME="$where/config" "$@" timeout 60 "$tandrel" -path demo) 2>"$where/err" || status=$?
  [ "$status" -eq 0 ] || { cat "$where/err" >&2; fail "tandrel ended with status $status"; }
  tr -d '\r' <"$where/Tandrel.ini" | grep -qx 'ROUTE=INTRO-MENU-MEADOW-CAVE-MENU-EXIT' ||
    { cat "$where/Tandrel.ini" >&2; fail "the game did not play through to its EXIT"; }
}
# $1: the file with the text; $2: the fixed text; $3: how many lines must hold it.
count() {
  local n
  n=$(grep -cF -- "$2" "$1" || true)
  [ "$n" -eq "$3" ] || { cat "$1" >&2; fail "\"$2\" told $n times, expected $3"; }
}

damaged=$folder/damaged
play "$damaged"
head -c 3000 /dev/urandom >"$damaged/demo/Dane/MEADOW/meadow.img"
printf 'RIFF\044\000\000\000WAVEfmt \020\000\000\000not a format' >"$damaged/demo/Wavs/hello.wav"
run "$damaged" SDL_AUDIODRIVER=dummy
count "$damaged/err" "tandrel: the picture \"$damaged/demo/Dane/MEADOW/meadow.img\" is damaged or of an unknown form; the game goes on without it" 1
count "$damaged/err" "tandrel: the sound \"$damaged/demo/Wavs/hello.wav\" is damaged or of an unknown form; the game goes on without it" 1
count "$damaged/err" "is damaged" 2
count "$damaged/err" "no sound device" 0

silent=$folder/silent
play "$silent"
run "$silent" SDL_AUDIODRIVER=no-such-device
count "$silent/err" "tandrel: no sound device (" 1
count "$silent/err" "); the game plays without sound" 1
count "$silent/err" "is damaged" 0
echo "run-demo-faults: damaged files named once each, no sound device told once, the game played through both times"
