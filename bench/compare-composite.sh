#!/usr/bin/env bash
# Times `duet-cli composite` against `vips composite2` on the same two JPEGs, same mode, JPEG
# quality 92, and prints the ratios of the median wall times and of the median peak memory:
# two 12-megapixel photographs, then two of 48 megapixels, where holding whole pictures
# would cost hundreds of megabytes. The tools alternate run by run.
# usage: bench/compare-composite.sh [BUILD_DIR] [RUNS]
set -euo pipefail
# shellcheck source=bench/timing.sh
source "$(dirname "$0")/timing.sh"

start_comparison compare-composite vips duet-cli "$@"
cli=$target

# Photographs made from the stock photos, so both tools see real JPEG content.
two_photo_pairs "$work"

printf '%-6s %-12s %8s %8s %6s %8s %8s %6s\n' size mode duet_s vips_s ratio duet_MB vips_MB ratio
for size in 12 48; do
    [ "$size" = 12 ] && a="$work/in1.jpg" b="$work/in2.jpg" || a="$work/big1.jpg" b="$work/big2.jpg"
    for mode in multiply soft-light; do
        dt=() dm=() vt=() vm=()
        for _ in $(seq "$runs"); do
            read -r t m < <(runs=1 median_time_and_memory "$cli" composite "$a" "$b" --mode "$mode" --quality 0.92 -o "$work/duet.jpg")
            dt+=("$t") dm+=("$m")
            read -r t m < <(runs=1 median_time_and_memory vips composite2 "$a" "$b" "$work/vips.jpg[Q=92]" "$mode")
            vt+=("$t") vm+=("$m")
        done
        d=$(median_of "${dt[@]}") v=$(median_of "${vt[@]}")
        dmem=$(median_of "${dm[@]}") vmem=$(median_of "${vm[@]}")
        printf '%-6s %-12s %8.3f %8.3f %6.2f %8.0f %8.0f %6.2f\n' "${size}MP" "$mode" "$d" "$v" \
            "$(echo "$d / $v" | bc -l)" "$dmem" "$vmem" "$(echo "$dmem / $vmem" | bc -l)"
    done
done
