#!/usr/bin/env bash
# CPU time of the window build left alone on a resting level: the bank of level 3 is tapped at
# 1 s, its coins spill and come to rest, and the window is left alone. Prints the process's CPU
# seconds (user + system) over the 10 s from game time 6 s to 16 s: a run to 16 s less a run to 6 s.
#
#   scripts/idle-cpu.sh [BINARY [ARG...]]   (default build/breakbank; ARGs go to the game; needs Xvfb)
set -euo pipefail
binary=${1:-build/breakbank}
shift || true
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Level 3, the tutorial done: nothing on screen moves by itself once the coins lie still.
printf '1s down 270 430\n1.1s up 270 430\n' >"$work/tap.txt"
cpu() {
    local frames=$1
    shift
    local data="$work/data-$frames"
    mkdir -p "$data"
    printf '{"Level":2,"tutorialDone":true}' | base64 >"$data/zqpp"
    # The game alone (not the display server): its user and system time.
    "$here/with-virtual-display.sh" 540x960x24 /usr/bin/time -f '%U %S' -o "$work/time-$frames" \
        env SDL_AUDIODRIVER=dummy "$binary" --seed 4 --frames "$frames" --input "$work/tap.txt" \
        --data-dir "$data" "$@" >/dev/null 2>&1
    awk 'NF == 2 { print $1 + $2 }' "$work/time-$frames"
}
short=$(cpu 360 "$@")
long=$(cpu 960 "$@")
[[ -n $short && -n $long ]] || { echo "$0: the game did not run to its end" >&2; exit 1; }
awk -v s="$short" -v l="$long" 'BEGIN { printf "cpu seconds over 10 s at rest: %.3f (run to 6 s: %.3f, to 16 s: %.3f)\n", l - s, s, l }'
