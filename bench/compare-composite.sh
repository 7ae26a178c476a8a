#!/usr/bin/env bash
# Times `duet-cli composite` against `vips composite2` on the same two 12-megapixel JPEGs,
# same mode, JPEG quality 92, and prints the ratio of the median wall times.
# usage: bench/compare-composite.sh [BUILD_DIR] [RUNS]
set -euo pipefail
# shellcheck source=bench/timing.sh
source "$(dirname "$0")/timing.sh"

start_comparison compare-composite vips duet-cli "$@"
cli=$target

# Two 4032 x 3024 photographs made from the stock photos, so both tools see real JPEG content.
mapfile -t stock < <(ls "$resources"/stock_*.jpg | head -n 2)
[ ${#stock[@]} -eq 2 ] || { echo "compare-composite: need two stock photos in $resources" >&2; exit 1; }
i=0
for s in "${stock[@]}"; do
    i=$((i + 1))
    twelve_megapixel_photo "$s" "$work/in$i.jpg"
done


printf '%-12s %10s %10s %8s\n' mode duet_s vips_s ratio
for mode in multiply soft-light; do
    duet=$(median_time "$cli" composite "$work/in1.jpg" "$work/in2.jpg" --mode "$mode" --quality 0.92 -o "$work/duet.jpg")
    vipst=$(median_time vips composite2 "$work/in1.jpg" "$work/in2.jpg" "$work/vips.jpg[Q=92]" "$mode")
    printf '%-12s %10.3f %10.3f %8.2f\n' "$mode" "$duet" "$vipst" "$(echo "$duet / $vipst" | bc -l)"
done
