#!/usr/bin/env bash
# Measures one candidate set of solver and sleeping settings in the real game, with
# build/bench/physics_feel: instructions a frame (callgrind, so load on the machine does not move
# them) while 25-400 coins spill (0-3 s) and while they settle (3-15 s), means over three seeds;
# piles over five seeds (seconds until asleep, creep), coins flung at the walls, and the bot over
# every shipped level with seeds 1, 4 and 7.
#
#   scripts/physics-feel.sh [-b build/bench/physics_feel] [SETTINGS...]
#   e.g. scripts/physics-feel.sh --iterations 15 --residual 1e-5
#
# SETTINGS are physics_feel's (the game's own when none are given). The measurements run side by
# side (at most 6 at once). Prints every measurement's line, then one summary line; exits 1 when
# the candidate lost the feel somewhere (a pile that never slept, a coin out of the room, a level
# not won).
set -euo pipefail

feel="build/bench/physics_feel"
if [[ "${1:-}" == "-b" ]]; then
    feel="$2"
    shift 2
fi
[[ -x "$feel" ]] || { echo "$0: $feel is not built (cmake --build --preset default)" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "$0: valgrind is not installed (scripts/setup.sh)" >&2; exit 2; }
settings=("$@")

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Instructions a frame of the measured frames of one `frames` run.
frames() { # NAME ARGS...
    local name="$1"
    shift
    valgrind --tool=callgrind --instr-atstart=no \
        --callgrind-out-file="$work/$name.cg" "$feel" "${settings[@]}" frames "$@" >"$work/$name.out" \
        2>"$work/$name.log" || { cat "$work/$name.log" >&2; return 1; }
    local instructions measured
    instructions="$(awk '/^totals:/ { print $2; exit }' "$work/$name.cg")"
    measured="$(sed -n 's/.* measured=\([0-9]*\).*/\1/p' "$work/$name.out")"
    awk -v n="$name" -v i="$instructions" -v f="$measured" \
        'BEGIN { printf "instructions case=%s per_frame=%.0f\n", n, i / f }' >"$work/$name.result"
}

jobs=()
run() { # NAME COMMAND...
    local name="$1"
    shift
    while (($(jobs -rp | wc -l) >= 6)); do wait -n || true; done
    ("$@" >"$work/$name.result" 2>"$work/$name.err"; echo $? >"$work/$name.rc") &
    jobs+=("$name")
}
runframes() { # NAME ARGS...
    local name="$1"
    while (($(jobs -rp | wc -l) >= 6)); do wait -n || true; done
    (frames "$@"; echo $? >"$work/$name.rc") &
    jobs+=("$name")
}

# A pile settles differently under each setting (it is chaotic): the frames are counted over three
# seeds and the piles' sleep over five.
for n in 400 200 100 25; do
    for seed in 7 8 9; do
        runframes "settle-$n-$seed" --count "$n" --seed "$seed" --settle
        runframes "spill-$n-$seed" --count "$n" --seed "$seed" --spill
    done
done
for n in 400 200 100 25; do
    run "piles-$n" "$feel" "${settings[@]}" piles --counts "$n" --seeds 7,8,9,10,11
done
run walls "$feel" "${settings[@]}" walls
for s in 1 4 7; do
    run "bot-$s" "$feel" "${settings[@]}" bot --seeds "$s"
done
while (($(jobs -rp | wc -l) > 0)); do wait -n || true; done
wait

failed=0
for name in "${jobs[@]}"; do
    grep -v '^settings ' "$work/$name.result" || true
    [[ "$(cat "$work/$name.rc" 2>/dev/null)" == 0 ]] || { failed=1; echo "$name: did not keep the feel"; }
    [[ -s "$work/$name.err" ]] && sed "s/^/$name: /" "$work/$name.err" >&2
done
grep -h '^settings ' "$work"/*.result | head -1
cat "$work"/*.result | awk -v failed="$failed" '
    /^instructions/ { split($2, c, "="); split($3, v, "="); split(c[2], k, "-"); ins[k[1] "-" k[2]] += v[2] / 3 }
    /^pile/ { split($2, c, "="); split($4, a, "="); split($5, d, "=");
              n = c[2]; if (a[2] == "never") never[n]++; else { if (a[2] > slow[n]) slow[n] = a[2]; sum[n] += a[2]; num[n]++ }
              if (d[2] > drift) drift = d[2] }
    /^walls/ { split($3, o, "="); out = o[2]; split($4, w, "="); deep = w[2] }
    /^bot/ { split($4, w, "="); split($3, l, "="); split($7, f, "="); won += w[2]; levels += l[2]; frames += f[2] }
    END {
        printf "summary spill_25=%.0f spill_100=%.0f spill_200=%.0f spill_400=%.0f settle_25=%.0f settle_100=%.0f settle_200=%.0f settle_400=%.0f", \
            ins["spill-25"], ins["spill-100"], ins["spill-200"], ins["spill-400"], \
            ins["settle-25"], ins["settle-100"], ins["settle-200"], ins["settle-400"]
        printf " asleep_mean/max_s 25=%.1f/%.1f 100=%.1f/%.1f 200=%.1f/%.1f 400=%.1f/%.1f never=%d", \
            sum[25] / num[25], slow[25], sum[100] / num[100], slow[100], sum[200] / num[200], slow[200], \
            sum[400] / num[400], slow[400], never[25] + never[100] + never[200] + never[400]
        printf " drift_max_mm=%s walls_out=%s deepest_mm=%s bot_won=%d/%d bot_frames=%d kept=%s\n", \
            drift + 0, out, deep, won, levels, frames, failed ? "no" : "yes"
    }'
exit "$failed"
