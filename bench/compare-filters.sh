#!/usr/bin/env bash
# Times `duet-cli filter` against libvips on the same JPEG, whole process (decode, filter,
# encode at quality 92), and prints the ratios of the median wall times and of the median
# peak memory for the Gaussian blur of radius 10, the 3 x 3 median and the sepia colour
# matrix: on a 12-megapixel photograph, then on one of 48 megapixels (8064 x 6048), where
# holding whole pictures would cost hundreds of megabytes. The tools take turns run by run.
# usage: bench/compare-filters.sh [BUILD_DIR] [RUNS]
set -euo pipefail
# shellcheck source=bench/timing.sh
source "$(dirname "$0")/timing.sh"

start_comparison compare-filters vips duet-cli "$@"
cli=$target

# Photographs made from a stock photo, so both tools see real JPEG content.
stock=$(ls "$resources"/stock_*.jpg | head -n 1)
[ -n "$stock" ] || { echo "compare-filters: need a stock photo in $resources" >&2; exit 1; }
twelve_megapixel_photo "$stock" "$work/in12.jpg"
vips thumbnail "$stock" "$work/in48.jpg[Q=92]" 8064 --height 6048 --size force

# The same sepia matrix as CISepiaTone at intensity 1.
cat >"$work/sepia.mat" <<'MAT'
3 3
0.393 0.769 0.189
0.349 0.686 0.168
0.272 0.534 0.131
MAT

compare() { # size, label, duet-cli arguments, vips command with IN and OUT placeholders
    local size=$1 label=$2 duet_args=$3 vips_cmd=$4 in="$work/in$1.jpg" d dm v vm
    vips_cmd=${vips_cmd//IN/$in}
    vips_cmd=${vips_cmd//OUT/$work/vips.jpg[Q=92]}
    read -r d dm v vm < <(alternate_time_and_memory \
        "$cli filter $in $duet_args --quality 0.92 -o $work/duet.jpg" "vips $vips_cmd")
    printf '%-6s %-12s %8.3f %8.3f %6.2f %8.0f %8.0f %6.2f\n' "${size}MP" "$label" "$d" "$v" \
        "$(echo "$d / $v" | bc -l)" "$dm" "$vm" "$(echo "$dm / $vm" | bc -l)"
}

printf '%-6s %-12s %8s %8s %6s %8s %8s %6s\n' size filter duet_s vips_s ratio duet_MB vips_MB ratio
for size in 12 48; do
    compare "$size" gaussian-10 "--name CIGaussianBlur --param inputRadius=10" "gaussblur IN OUT 10"
    compare "$size" median-3x3 "--name CIMedianFilter" "rank IN OUT 3 3 4"
    compare "$size" sepia "--name CISepiaTone" "recomb IN OUT $work/sepia.mat"
done
