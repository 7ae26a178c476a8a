#!/usr/bin/env bash
# Times `duet-cli filter` against libvips on the same 12-megapixel JPEG, whole process (decode,
# filter, encode at quality 92), and prints the ratio of the median wall times for the
# Gaussian blur of radius 10, the 3 x 3 median and the sepia colour matrix.
# usage: bench/compare-filters.sh [BUILD_DIR] [RUNS]
set -euo pipefail
# shellcheck source=bench/timing.sh
source "$(dirname "$0")/timing.sh"

start_comparison compare-filters vips duet-cli "$@"
cli=$target

# A 4032 x 3024 photograph made from a stock photo, so both tools see real JPEG content.
stock=$(ls "$resources"/stock_*.jpg | head -n 1)
[ -n "$stock" ] || { echo "compare-filters: need a stock photo in $resources" >&2; exit 1; }
twelve_megapixel_photo "$stock" "$work/in.jpg"

# The same sepia matrix as CISepiaTone at intensity 1.
cat >"$work/sepia.mat" <<'MAT'
3 3
0.393 0.769 0.189
0.349 0.686 0.168
0.272 0.534 0.131
MAT


compare() { # label, duet-cli arguments, vips command with IN and OUT placeholders
    local label=$1 duet_args=$2 vips_cmd=$3 duet vipst
    # shellcheck disable=SC2086
    duet=$(median_time "$cli" filter "$work/in.jpg" $duet_args --quality 0.92 -o "$work/duet.jpg")
    vips_cmd=${vips_cmd//IN/$work/in.jpg}
    vips_cmd=${vips_cmd//OUT/$work/vips.jpg[Q=92]}
    # shellcheck disable=SC2086
    vipst=$(median_time vips $vips_cmd)
    printf '%-14s %10.3f %10.3f %8.2f\n' "$label" "$duet" "$vipst" "$(echo "$duet / $vipst" | bc -l)"
}

printf '%-14s %10s %10s %8s\n' filter duet_s vips_s ratio
compare gaussian-10 "--name CIGaussianBlur --param inputRadius=10" "gaussblur IN OUT 10"
compare median-3x3 "--name CIMedianFilter" "rank IN OUT 3 3 4"
compare sepia "--name CISepiaTone" "recomb IN OUT $work/sepia.mat"
