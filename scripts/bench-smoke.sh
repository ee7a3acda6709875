#!/usr/bin/env bash
# Runs every case of a benchmark program once, as briefly as it allows, and fails if the program
# fails or any case reports an error (a case that stops with SkipWithError still exits 0).
#
#   scripts/bench-smoke.sh BENCH [ARG...]
set -euo pipefail
[[ $# -ge 1 ]] || { echo "usage: $0 BENCH [ARG...]" >&2; exit 64; }
bench=$1
shift
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
"$bench" --benchmark_min_time=0.000001 --benchmark_repetitions=1 \
    --benchmark_enable_random_interleaving=false --benchmark_format=console \
    --benchmark_out_format=json --benchmark_out="$out" "$@" || status=$?
if [[ $status -ne 0 ]]; then
    echo "$0: $(basename "$bench") exited with status $status" >&2
    exit 1
fi
python3 - "$out" "$(basename "$bench")" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
failed = [r for r in runs if r.get("error_occurred")]
for r in failed:
    print(f'{sys.argv[2]}: {r["name"]}: {r.get("error_message", "error")}', file=sys.stderr)
if not runs:
    print(f"{sys.argv[2]}: no case ran", file=sys.stderr)
sys.exit(1 if failed or not runs else 0)
PY
