#!/usr/bin/env bash
# demo-window-cpu.sh [build folder]: what the demo costs a player while it
# plays. The demo is written with the build's make-demo and played (no
# AUTOPLAY, nobody at the mouse) in three states: the menu left still (only
# its firefly glows), the meadow with its walker and bird, and the cave with
# its rippling pool (a WATER filter on 1 ms timers), the game set to start
# there. Each runs with the player's program (tandrel) and the development
# edition (tandrel-dev), in a window on a virtual X display of its own
# (Xvfb, no GPU) and headless (SDL's dummy video driver), the sound on SDL's
# dummy audio driver. After a warm-up the script reads the process's CPU
# time over the measured seconds from /proc and prints it per second of
# play, for the main thread and the whole process (100 % = one core), the
# frames shown per second (the program's presents, counted by the build's
# bench/libpresent-count.so preloaded into it; "-" without it) and the peak
# resident memory (VmHWM). Goals: no state above 60 presents a second, a
# moving one (meadow, cave) at most 10 % of a core, the still menu at most
# 2 %. The build folder defaults to build/bench (scripts/bench's optimised
# tree); TANDREL_BENCH_SECONDS changes the 10 measured seconds.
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
launcher=$(realpath "$build/launcher")
make=$(realpath "$build/games/demo/make-demo")
counter=
[ -f "$build/bench/libpresent-count.so" ] && counter=$(realpath "$build/bench/libpresent-count.so")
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

# The presents counted so far in the counter's file (0 before the first).
presents() { if [ -s "$1" ]; then od -An -t u8 -N8 "$1" | tr -d ' '; else echo 0; fi; }

# measure <program> <window|headless> <menu|meadow|cave>: prints "main% process% presents/s peakMiB".
measure() {
  local program=$1 mode=$2 state=$3 game driver scene
  game="$folder/$program-$mode-$state"
  "$make" games/demo "$game" >/dev/null
  # The game starts on the state's scene (past the intro movie).
  scene=$(echo "$state" | tr a-z A-Z)
  sed -i "s/^EPISODE1:STARTWITH=INTRO/EPISODE1:STARTWITH=$scene/" "$game/demo/Dane/application.def"
  grep -q "^EPISODE1:STARTWITH=$scene" "$game/demo/Dane/application.def" ||
    { echo "demo-window-cpu: cannot start the demo on its $state" >&2; exit 1; }
  driver=x11
  [ "$mode" = headless ] && driver=dummy
  (cd "$game" && exec env SDL_VIDEODRIVER=$driver SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$game/config" \
    XDG_STATE_HOME="$game/state" LD_PRELOAD="$counter" TANDREL_PRESENT_COUNT="$game/presents" \
    "$launcher/$program" -window -path demo >/dev/null 2>&1) &
  player=$!
  sleep "$warmup"
  kill -0 "$player" 2>/dev/null || { echo "demo-window-cpu: $program ended early ($mode, $state)" >&2; exit 1; }
  local main0 all0 shown0 main1 all1 shown1 peak
  main0=$(cpu_ticks "/proc/$player/task/$player/stat")
  all0=$(cpu_ticks "/proc/$player/stat")
  shown0=$(presents "$game/presents")
  sleep "$seconds"
  main1=$(cpu_ticks "/proc/$player/task/$player/stat")
  all1=$(cpu_ticks "/proc/$player/stat")
  shown1=$(presents "$game/presents")
  peak=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$player/status")
  kill "$player"
  wait "$player" 2>/dev/null || true
  player=
  awk -v m=$((main1 - main0)) -v a=$((all1 - all0)) -v t="$ticks" -v s="$seconds" -v p="$peak" \
    -v f=$((shown1 - shown0)) -v c="$counter" \
    'BEGIN { printf "%6.1f %% %8.1f %% %10s %8.1f MiB\n", 100 * m / t / s, 100 * a / t / s,
             c == "" ? "-" : sprintf("%.0f", f / s), p / 1024 }'
}

echo "demo-window-cpu: CPU time per second of play (100 % = one core) and frames shown per second over $seconds s, and peak resident memory"
printf '%-30s %8s %10s %10s %12s\n' "" "main" "process" "presents/s" "peak"
for program in tandrel tandrel-dev; do
  [ -x "$launcher/$program" ] || { echo "demo-window-cpu: $launcher/$program is not built" >&2; continue; }
  for state in menu meadow cave; do
    for mode in window headless; do
      printf '%-30s %s\n' "$program, $state, $mode" "$(measure $program $mode $state)"
    done
  done
done
