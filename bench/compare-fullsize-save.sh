#!/usr/bin/env bash
# The photo editor's save of a blend as JPEG, through duet-cli photo (the editor's canvas, tools
# and JPEG sheet: multiply on the background, sepia on the foreground, the foreground zoomed,
# rendered at the background photo's full size), against `vips composite2` of the same two
# photos with the multiply blend written to JPEG: two 12-megapixel photos, then two of 48
# megapixels (8064 x 6048), where holding whole pictures costs hundreds of megabytes. The tools
# take turns run by run, so a change in the machine's load meets both alike; prints the median
# wall times and peak memory and their ratios. Given a second build folder, its duet-cli takes
# its turn as well (a before and after in one run).
# usage: bench/compare-fullsize-save.sh [BUILD_DIR] [RUNS] [BASELINE_BUILD_DIR]
set -euo pipefail
# shellcheck source=bench/timing.sh
source "$(dirname "$0")/timing.sh"

start_comparison compare-fullsize-save vips duet-cli "$@"
cli=$target
baseline=${3:+$3/bin/duet-cli}
[ -z "$baseline" ] || [ -x "$baseline" ] || { echo "compare-fullsize-save: build $baseline first" >&2; exit 1; }
export DUET_HOME="$work/home"

two_photo_pairs "$work"

look=(--bg-row 1 --fg-filter 1 --zoom 1.5 --quality 0.92 -o "$work/duet.jpg")
row() { # label seconds MB vips-seconds vips-MB
    printf '%-34s %8.3f %8.3f %6.2f %8.0f %8.0f %6.2f\n' "$1" "$2" "$4" "$(echo "$2 / $4" | bc -l)" \
        "$3" "$5" "$(echo "$3 / $5" | bc -l)"
}

printf '%-34s %8s %8s %6s %8s %8s %6s\n' save duet_s vips_s ratio duet_MB vips_MB ratio
for size in 12 48; do
    [ "$size" = 12 ] && a="$work/in1.jpg" b="$work/in2.jpg" || a="$work/big1.jpg" b="$work/big2.jpg"
    dt=() dm=() bt=() bm=() vt=() vm=()
    for _ in $(seq "$runs"); do
        if [ -n "$baseline" ]; then
            read -r t m < <(runs=1 median_time_and_memory "$baseline" photo "$a" "$b" "${look[@]}")
            bt+=("$t") bm+=("$m")
        fi
        read -r t m < <(runs=1 median_time_and_memory "$cli" photo "$a" "$b" "${look[@]}")
        dt+=("$t") dm+=("$m")
        read -r t m < <(runs=1 median_time_and_memory vips composite2 "$a" "$b" "$work/vips.jpg[Q=92]" multiply)
        vt+=("$t") vm+=("$m")
    done
    v=$(median_of "${vt[@]}") vmem=$(median_of "${vm[@]}")
    if [ -n "$baseline" ]; then
        row "${size} MP multiply+sepia+zoom (before)" "$(median_of "${bt[@]}")" "$(median_of "${bm[@]}")" "$v" "$vmem"
    fi
    row "${size} MP multiply+sepia+zoom" "$(median_of "${dt[@]}")" "$(median_of "${dm[@]}")" "$v" "$vmem"
done
