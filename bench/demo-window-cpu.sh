#!/usr/bin/env bash
# demo-window-cpu.sh [build folder]: what the demo costs a player while it
# plays. The demo is written with the build's make-demo and played (no
# AUTOPLAY, nobody at the mouse) in two states: the menu left still (only
# its firefly glows) and the meadow with its walker and bird (the game set
# to start there). Each runs in a window on a virtual X display of its own
# (Xvfb, no GPU) and headless (SDL's dummy video driver), the sound on SDL's
# dummy audio driver. After a warm-up the script reads the process's CPU
# time over the measured seconds from /proc and prints it per second of
# play, for the main thread and the whole process (100 % = one core), and
# the peak resident memory (VmHWM). The build folder defaults to
# build/bench (scripts/bench's optimised tree); TANDREL_BENCH_SECONDS
# changes the 10 measured seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
seconds=${TANDREL_BENCH_SECONDS:-10}
warmup=3
# The window runs need a display: the script runs itself again on a virtual one.
if [ -z "${TANDREL_BENCH_ON_XVFB:-}" ]; then
  command -v Xvfb >/dev/null || { echo "demo-window-cpu: Xvfb is missing (scripts/setup installs it)" >&2; exit 1; }
  TANDREL_BENCH_ON_XVFB=1 exec tests/support/with-xvfb.sh "$0" "$@"
fi
tandrel=$(realpath "$build/launcher/tandrel")
make=$(realpath "$build/games/demo/make-demo")
ticks=$(getconf CLK_TCK)
folder=$(mktemp -d "${TMPDIR:-/tmp}/tandrel-demo-cpu.XXXXXX")
player=
cleanup() {
  if [ -n "$player" ]; then kill "$player" 2>/dev/null || true; wait "$player" 2>/dev/null || true; fi
  rm -rf "$folder"
}
trap cleanup EXIT

# The user and system CPU ticks of a /proc stat file (the fields after the command's name).
cpu_ticks() { sed 's/^.*) //' "$1" | awk '{print $12 + $13}'; }

# measure <window|headless> <menu|meadow>: prints "main% process% peakMiB".
measure() {
  local mode=$1 state=$2 game driver
  game="$folder/$mode-$state"
  "$make" games/demo "$game" >/dev/null
  # The game starts on the state's scene (past the intro movie).
  local scene=MENU
  [ "$state" = meadow ] && scene=MEADOW
  sed -i "s/^EPISODE1:STARTWITH=INTRO/EPISODE1:STARTWITH=$scene/" "$game/demo/Dane/application.def"
  grep -q "^EPISODE1:STARTWITH=$scene" "$game/demo/Dane/application.def" ||
    { echo "demo-window-cpu: cannot start the demo on its $state" >&2; exit 1; }
  driver=x11
  [ "$mode" = headless ] && driver=dummy
  (cd "$game" && exec env SDL_VIDEODRIVER=$driver SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$game/config" \
    "$tandrel" -window -path demo) &
  player=$!
  sleep "$warmup"
  kill -0 "$player" 2>/dev/null || { echo "demo-window-cpu: tandrel ended early ($mode, $state)" >&2; exit 1; }
  local main0 all0 main1 all1 peak
  main0=$(cpu_ticks "/proc/$player/task/$player/stat")
  all0=$(cpu_ticks "/proc/$player/stat")
  sleep "$seconds"
  main1=$(cpu_ticks "/proc/$player/task/$player/stat")
  all1=$(cpu_ticks "/proc/$player/stat")
  peak=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$player/status")
  kill "$player"
  wait "$player" 2>/dev/null || true
  player=
  awk -v m=$((main1 - main0)) -v a=$((all1 - all0)) -v t="$ticks" -v s="$seconds" -v p="$peak" \
    'BEGIN { printf "%6.1f %% %8.1f %% %8.1f MiB\n", 100 * m / t / s, 100 * a / t / s, p / 1024 }'
}

echo "demo-window-cpu: CPU time per second of play (100 % = one core) over $seconds s, and peak resident memory"
printf '%-20s %8s %10s %12s\n' "" "main" "process" "peak"
for state in menu meadow; do
  for mode in window headless; do
    printf '%-20s %s\n' "$state, $mode" "$(measure $mode $state)"
  done
done
