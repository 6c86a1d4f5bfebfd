#!/usr/bin/env bash
# run-demo.sh <tandrel> <make-demo> <games/demo> <demo-frames> <expected frames folder> [switches...]
# The demo game end to end: writes the demo into a fresh folder, runs the
# tandrel program on it ("-path demo" and the switches) with the game's
# AUTOPLAY set in its ini, so the game plays itself (its timers inject clicks
# and releases through the MOUSE object) and ends by its own EXIT. Checks the
# exit status, the results the game's script wrote into its ini file and,
# through the platform's frame-capture test hook (TANDREL_TEST_FRAMES), the
# frame on screen as each scene ended, pixel by pixel against the expected
# frames. With TANDREL_RECORD_FRAMES=1 it writes the expected frames from
# this run instead (look at them before keeping them).
set -euo pipefail
tandrel=$(realpath "$1") make=$(realpath "$2") source=$(realpath "$3") frames=$(realpath "$4") expected=$(realpath "$5")
shift 5
folder=$(mktemp -d "${TMPDIR:-/tmp}/tandrel-demo.XXXXXX")
trap 'rm -rf "$folder"' EXIT
"$make" "$source" "$folder"
mkdir -p "$folder/frames"
printf '[DEMOGAME]\r\nAUTOPLAY=1\r\n' >"$folder/Tandrel.ini"
export XDG_CONFIG_HOME="$folder/config"
status=0
(cd "$folder" && TANDREL_TEST_FRAMES="$folder/frames" timeout 60 "$tandrel" -path demo "$@") || status=$?
if [ "$status" -ne 0 ]; then
  echo "run-demo: tandrel ended with status $status" >&2
  exit 1
fi
ini="$folder/Tandrel.ini"
expect() {
  if ! tr -d '\r' <"$ini" | grep -qx "$1"; then
    echo "run-demo: \"$1\" is not in the game's ini file:" >&2
    cat "$ini" >&2
    exit 1
  fi
}
# The route through the scenes (the intro movie first), the clicks that reached the walker and the chest, and their sounds' ends.
expect '\[DEMOGAME\]'
expect 'ROUTE=INTRO-MENU-MEADOW-CAVE-MENU-EXIT'
# The intro movie played to its end (the autoplay does not click it away), which led on to the menu.
expect 'OPENING=STARTED-FINISHED-'
expect 'MENUVISITS=2'
expect 'WAVES=2'
expect 'HELLOS=1'
expect 'CHESTS=1'
expect 'CHIMES=1'
# The cave's rune board: the click at its third column, second row flipped that tile from dark to lit.
expect 'BOARD=2x1-LIT-'
# The menu's name field: a click gave it the focus (its caret shows), the name was added to it a letter at a
# time (ADDTEXT, scripts cannot type), a click beside it took the focus away; PLAY kept the name, which the
# cave's note shows. Scripts cannot move the pointer with events (a MOUSE's SETPOSITION fires no move), so
# the autoplay grabs the note by its strip and lets go where it stands: it stays put (the note's place at
# the last release; the launcher's tests drag it with the mouse).
expect 'PLAYERNAME=Ada'
expect 'NAMEFOCUS=ON-OFF-'
expect 'NOTE=16x12'
# The chest's treasure stamped onto the inventory CANVAS as the chest opened: its pixels show there.
expect 'LOOT=1055'
# The walker's greeting, a SEQUENCE: it talks (mouth events picked at random play while the voice sounds),
# then waves. An element's end starts the next one before the SEQUENCE hears of it, and the whole sequence's
# end comes before its last element's. A second click greets again; mid-speech (a timer started with the
# talk) the talk is the playing element, the walker shows one of its mouth events and its voice sounds; the
# game pauses that greeting there and it still counts as playing, so the meadow's frame shows the walker
# talking (every mouth event opens on the same frame, which shows at the timer's moment).
expect 'GREETING=GREET-TALK-WAVE-TALKED-DONE-WAVED-GREET-TALK-'
expect 'MIDSPEECH=TALK-TALK_[12]-TRUE-TRUE'
# The meadow's sign stands in grey (a STATICFILTER with undo) until the walker is greeted: a pixel of its board
# read before, while and after (its brown, then grey, then the very same brown again).
expect 'SIGNLOOK=-23705~27469~-23705'
# Footprints in the grass (a GRBUFFER stamping into the background): two clicks on bare ground (the screen's
# hit test, a CANVASOBSERVER's, finds nothing there) stamp slots 0 and 1; a click on the first takes it back.
# Clicks on the walker and the sign leave none. The meadow's frame shows the second footprint.
expect 'TRACKS=S0-S1-R0-'
# The same observer heard the meadow's first repaint once.
expect 'PAINTED=1'
# Leaving the meadow by its sign took a snapshot of the screen (the observer's SAVE, a fifth of its size) into
# the game's folder, which the cave shows as a photo pinned to its wall.
expect 'SNAPSHOT=160x120'
captured=$(cd "$folder/frames" && ls)
if [ "${TANDREL_RECORD_FRAMES:-}" = 1 ]; then
  mkdir -p "$expected"
  for f in $captured; do "$frames" record "$folder/frames/$f" "$expected/${f%.bmp}.img"; done
  echo "run-demo: recorded $(echo $captured | wc -w) frames into $expected"
  exit 0
fi
wanted=$(cd "$expected" && ls | sed 's/\.img$/.bmp/')
if [ "$captured" != "$wanted" ]; then
  echo "run-demo: frames saved: $(echo $captured); expected: $(echo $wanted)" >&2
  exit 1
fi
for f in $captured; do
  "$frames" compare "$folder/frames/$f" "$expected/${f%.bmp}.img"
done
echo "run-demo: status 0, results in the game's ini file, $(echo $captured | wc -w) frames as expected"
