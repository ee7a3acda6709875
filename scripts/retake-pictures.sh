#!/usr/bin/env bash
# Retakes the README's window pictures into a folder, with the README's commands, so a change to
# the renderer can be compared picture by picture (scripts/picture-diff.py OLD NEW).
# The window steps its physics by the real time of each frame, so only the pictures without moving
# coins (the two menus; the lose screen up to a few pixels) come out the same on every run; the
# others differ from run to run where the pile settled differently (1-20 % of the pixels, measured
# at 56acea7 by two runs of the same build), so compare them by eye.
# Usage: scripts/retake-pictures.sh OUT_FOLDER [BREAKBANK_BINARY]
set -euo pipefail
if (($# < 1 || $# > 2)); then
  echo "usage: $0 OUT_FOLDER [BREAKBANK_BINARY]" >&2
  exit 64
fi
root=$(cd "$(dirname "$0")/.." && pwd)
out=$1
game=$(realpath "${2:-$root/build/breakbank}")
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$root"

# The scene at the window's full resolution, however slow the virtual display's frames (a binary
# from before the option draws at full resolution anyway).
full=()
if "$game" --help 2>/dev/null | grep -q -- --full-resolution; then full=(--full-resolution); fi

shot() { # SCREEN NAME ARGS... : one run on a display of that size, in a new data folder unless given
  local screen=$1 name=$2
  shift 2
  xvfb-run -a -s "-screen 0 ${screen}x24" env SDL_AUDIODRIVER=dummy "$game" "$@" "${full[@]}" \
    --screenshot "$out/$name.png" >"$work/$name.log" 2>&1 || {
    echo "$name: the run failed, see its log:" >&2
    cat "$work/$name.log" >&2
    return 1
  }
  echo "$out/$name.png"
}
fresh() { mktemp -d -p "$work"; }
at_level() { # LEVEL_INDEX: a data folder whose save points at that level
  local d
  d=$(fresh)
  printf '{"Level":%d,"tutorialDone":true}' "$1" | base64 >"$d/zqpp"
  echo "$d"
}

shot 540x960 menu --seed 4 --frames 90 --data-dir "$(fresh)"
shot 768x1024 menu-768x1024 --seed 4 --frames 90 --screen 768x1024 --data-dir "$(fresh)"
shot 540x960 tutorial --seed 4 --input docs/tutorial-input.txt --frames 170 --data-dir "$(fresh)"
shot 540x960 refusal --seed 4 --input docs/refusal-input.txt --frames 1100 --data-dir "$(at_level 3)"
resources=$(fresh)
cp -r resources/_Configuration/. "$resources"
printf '{"type": "LevelSO", "Type": "GetCoins", "CoinValuesToGet": [10], "CoinValuesOnLvl": [10, 2]}\n' \
  >"$resources/Level04.json"
lose=$(at_level 3)
printf '30 down 270 480\n31 up 270 480\n' >"$lose/tap.txt"
shot 540x960 lose --seed 4 --resources "$resources" --input "$lose/tap.txt" --frames 260 --data-dir "$lose"
shot 540x960 play --autoplay --seed 4 --frames 83 --data-dir "$(fresh)"
shot 540x960 payout --autoplay --seed 4 --frames 67 --data-dir "$(fresh)"
shot 540x960 win --autoplay --seed 4 --frames 90 --data-dir "$(fresh)"
for t in 2:classic 5:sunset 10:midnight; do
  shot 540x960 "theme-${t##*:}" --autoplay --seed 4 --frames 150 --data-dir "$(at_level "${t%%:*}")"
done
shot 540x960 goal --autoplay --seed 4 --frames 260 --data-dir "$(at_level 31)"
