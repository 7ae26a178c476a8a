#!/usr/bin/env bash
# Times the sheets' export of a 12-megapixel capture (`duet-cli export`: decode, encode,
# hand on the picture, store it) against `vips copy` of the same JPEG, whole process, and
# prints the ratios of the median wall times and of the median peak memory: JPEG at two
# qualities, PNG at vips's defaults, TIFF with LZW and the horizontal predictor as Duet
# writes it. Each runs on two cores (taskset) and on all of them; the two tools alternate
# run by run, so load from elsewhere on the machine meets both alike.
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

all_cores="0-$(($(nproc) - 1))"
two_cores="0,1"

# One format on the cores given: duet's and vips's median time and memory, and the ratios.
compare() { # label cores duet-args vips-output
    local label=$1 cores=$2 duet_args=$3 vips_out=$4 d v
    local duet_times=() duet_peaks=() vips_times=() vips_peaks=()
    for _ in $(seq "$runs"); do
        read -r dt dm < <(runs=1 median_time_and_memory taskset -c "$cores" "$cli" export "$work/in.jpg" $duet_args)
        read -r vt vm < <(runs=1 median_time_and_memory taskset -c "$cores" vips copy "$work/in.jpg" "$vips_out")
        duet_times+=("$dt") duet_peaks+=("$dm") vips_times+=("$vt") vips_peaks+=("$vm")
    done
    d=$(median_of "${duet_times[@]}") v=$(median_of "${vips_times[@]}")
    local dmem vmem
    dmem=$(median_of "${duet_peaks[@]}") vmem=$(median_of "${vips_peaks[@]}")
    printf '%-10s %-6s %8.3f %8.3f %6.2f %8.0f %8.0f %6.2f\n' "$label" "$cores" "$d" "$v" \
        "$(echo "$d / $v" | bc -l)" "$dmem" "$vmem" "$(echo "$dmem / $vmem" | bc -l)"
}

printf '%-10s %-6s %8s %8s %6s %8s %8s %6s\n' format cores duet_s vips_s ratio duet_MB vips_MB ratio
for cores in "$two_cores" "$all_cores"; do
    for q in 0.9 0.7; do
        vq=$(echo "$q * 100 / 1" | bc)
        compare "jpg $q" "$cores" "--format jpg --quality $q -o $work/duet.jpg" "$work/vips.jpg[Q=$vq]"
    done
    compare png "$cores" "--format png -o $work/duet.png" "$work/vips.png"
    compare tiff "$cores" "--format tiff -o $work/duet.tiff" \
        "$work/vips.tif[compression=lzw,predictor=horizontal]"
done
printf 'file size png: duet %d bytes, vips %d bytes\n' "$(stat -c %s "$work/duet.png")" \
    "$(stat -c %s "$work/vips.png")"
