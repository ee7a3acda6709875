#!/usr/bin/env bash
# The bot's long run: LEVELS levels in a row with one seed, headless, in a data folder of its own.
# Passes when every level is won (the bot gives up, exit 1, on a level it cannot finish in 240 s).
# Prints the run's last lines and keeps the whole log beside the build: long-autoplay-<seed>.log.
# Usage: scripts/long-autoplay.sh BREAKBANK SEED LEVELS [LOG_DIR]
set -euo pipefail
program=$1 seed=$2 levels=$3 logs=${4:-.}
data=$(mktemp -d "${TMPDIR:-/tmp}/breakbank-long-$seed-XXXXXX")
trap 'rm -rf "$data"' EXIT
log="$logs/long-autoplay-$seed.log"
status=0
SDL_AUDIODRIVER=dummy "$program" --headless --autoplay --seed "$seed" --autoplay-levels "$levels" \
  --data-dir "$data" >"$log" 2>&1 || status=$?
grep -v '^GameManager state change' "$log" | tail -n 5
won=$(grep -c ' GameOverWin in ' "$log" || true)
lost=$(grep -c ' GameOverLose in ' "$log" || true)
echo "seed $seed: $won levels won, $lost lost and retried, exit status $status"
[ "$status" -eq 0 ] && [ "$won" -eq "$levels" ]
