#!/usr/bin/env bash
# Instructions per frame of benchmark cases, counted by callgrind: a figure that other work on a
# shared machine does not move. Each case runs alone, one iteration, and only the benchmark's
# measured function (Measured*) is counted.
#
#   scripts/bench-instructions.sh [-b build/bench/bench_game] CASE...
#   e.g. scripts/bench-instructions.sh 'BM_Resting_Game/200' 'BM_Resting_Bare/200'
#
# Prints one line per case: the case, frames measured, instructions per frame.
set -euo pipefail

bench="build/bench/bench_game"
if [[ "${1:-}" == "-b" ]]; then
    bench="$2"
    shift 2
fi
[[ $# -gt 0 ]] || { echo "usage: $0 [-b BENCH] CASE..." >&2; exit 64; }
command -v valgrind >/dev/null || { echo "$0: valgrind is not installed (scripts/setup.sh)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for case in "$@"; do
    out="$work/callgrind.out"
    json="$work/result.json"
    valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*Measured*' \
        --callgrind-out-file="$out" "$bench" --benchmark_filter="^${case}\$" \
        --benchmark_repetitions=1 --benchmark_enable_random_interleaving=false \
        --benchmark_min_time=0.000001 --benchmark_format=json --benchmark_out="$json" \
        >/dev/null 2>"$work/valgrind.log" || { cat "$work/valgrind.log" >&2; exit 1; }
    instructions="$(awk '/^(summary|totals):/ { print $2; exit }' "$out")"
    frames="$(python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["benchmarks"]; print(int(sum(b.get("frames",0) for b in r)))' "$json")"
    if [[ -z "$frames" || "$frames" == 0 ]]; then
        echo "$case: no frames reported" >&2
        exit 1
    fi
    awk -v c="$case" -v f="$frames" -v i="$instructions" \
        'BEGIN { printf "%-28s frames %7d  instructions/frame %12.0f\n", c, f, i / f }'
done
