#!/usr/bin/env bash
# Times `duet-cli batch` on 200 composites of 12-megapixel JPEG pairs (multiply, written as
# JPEG) against GNU parallel running the same 200 `duet-cli composite` commands itself, both
# on all the cores given, in alternating runs; prints the ratio of the median wall times and
# how busy each kept the cores (CPU time over wall time times cores).
# usage: bench/compare-batch.sh [BUILD_DIR] [RUNS] [CORES]
set -euo pipefail
# shellcheck source=bench/timing.sh
source "$(dirname "$0")/timing.sh"

start_comparison compare-batch parallel duet-cli "${1:-build}" "${2:-3}"
cli=$(realpath "$target")
cores=${3:-$(nproc)}
export DUET_HOME="$work/home"

# Eight photographs, paired in turn into 200 rows: every row decodes two 12-megapixel JPEGs.
mapfile -t stock < <(ls "$resources"/stock_*.jpg | head -n 8)
for i in "${!stock[@]}"; do
    twelve_megapixel_photo "${stock[$i]}" "$work/in$i.jpg"
done
n=${#stock[@]}
echo "command,input1,input2,mode,output" > "$work/pairs.csv"
: > "$work/pairs.txt"
for r in $(seq 0 199); do
    a="$work/in$((r % n)).jpg" b="$work/in$(((r * 3 + 1) % n)).jpg"
    echo "composite,$a,$b,multiply,$r.jpg" >> "$work/pairs.csv"
    printf '%s\t%s\t%s\n' "$a" "$b" "$r" >> "$work/pairs.txt"
done

# Wall and CPU seconds (the children's included) of one run, as "WALL CPU".
timed() { # command...
    local TIMEFORMAT='%R %U %S' t
    t=$({ time "$@" >/dev/null 2>&1; } 2>&1)
    awk '{ printf "%s %s\n", $1, $2 + $3 }' <<<"$t"
}

batch_walls=() parallel_walls=() batch_busy=() parallel_busy=()
for run in $(seq "$runs"); do
    rm -rf "$work/a" "$work/b" && mkdir -p "$work/a" "$work/b"
    read -r wall cpu < <(timed "$cli" batch "$work/pairs.csv" -j "$cores" -o "$work/a" --quiet)
    batch_walls+=("$wall") batch_busy+=("$(echo "$cpu / ($wall * $cores)" | bc -l)")
    read -r wall cpu < <(timed parallel --no-notice -j "$cores" --colsep '\t' \
        "$cli" composite {1} {2} --mode multiply -o "$work/b/{3}.jpg" :::: "$work/pairs.txt")
    parallel_walls+=("$wall") parallel_busy+=("$(echo "$cpu / ($wall * $cores)" | bc -l)")
    cmp -s "$work/a/0.jpg" "$work/b/0.jpg" || { echo "compare-batch: outputs differ" >&2; exit 1; }
done

batch=$(median_of "${batch_walls[@]}") peer=$(median_of "${parallel_walls[@]}")
printf '%-28s %8s %8s\n' "200 composites, $cores cores" wall_s busy
printf '%-28s %8.2f %8.2f\n' "duet-cli batch" "$batch" "$(median_of "${batch_busy[@]}")"
printf '%-28s %8.2f %8.2f\n' "parallel duet-cli composite" "$peer" "$(median_of "${parallel_busy[@]}")"
printf 'ratio (batch / parallel): %.2f\n' "$(echo "$batch / $peer" | bc -l)"
