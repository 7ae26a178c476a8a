#!/usr/bin/env bash
# Times the JPEG sheet's export of a 12-megapixel capture (`duet-cli export --format jpg`:
# decode, encode at the chosen quality, hand on the picture, store it) against `vips copy` to
# JPEG at the same quality, whole process, and prints the ratio of the median wall times.
# usage: bench/compare-export.sh [BUILD_DIR] [RUNS]
set -euo pipefail
# shellcheck source=bench/timing.sh
source "$(dirname "$0")/timing.sh"

start_comparison compare-export vips duet-cli "$@"
cli=$target
export DUET_HOME="$work/home"

stock=$(ls "$resources"/stock_*.jpg | head -n 1)
[ -n "$stock" ] || { echo "compare-export: need a stock photo in $resources" >&2; exit 1; }
twelve_megapixel_photo "$stock" "$work/in.jpg"

printf '%-10s %10s %10s %8s\n' quality duet_s vips_s ratio
for q in 0.9 0.7; do
    vq=$(echo "$q * 100 / 1" | bc)
    duet=$(median_time "$cli" export "$work/in.jpg" --format jpg --quality "$q" -o "$work/duet.jpg")
    vipst=$(median_time vips copy "$work/in.jpg" "$work/vips.jpg[Q=$vq]")
    printf '%-10s %10.3f %10.3f %8.2f\n' "$q" "$duet" "$vipst" "$(echo "$duet / $vipst" | bc -l)"
done
