#!/usr/bin/env bash
# The first launch over 3,000 12-megapixel JPEGs with no index, on two cores (taskset -c 0,1):
# the first grid cell with its picture (aim: under 1 s), the main loop's lateness during the
# scan (aim: under 50 ms), and the whole scan against the scan of an older build on the same
# files (aim: ratio 1.0 or less). The older build is any build folder of an earlier commit
# with duet-cli; its scan and ours run through `duet-cli library scan` over a fresh index,
# taking turns, so that the machine's load meets both alike; the app's own scan (on the
# library's queue, beside the grid) is set against the same older figure.
# usage: bench/compare-first-launch.sh OLD_BUILD_DIR [BUILD_DIR] [RUNS]
set -euo pipefail
# shellcheck source=bench/timing.sh
source "$(dirname "$0")/timing.sh"

old=${1:?usage: bench/compare-first-launch.sh OLD_BUILD_DIR [BUILD_DIR] [RUNS]}
shift
start_comparison compare-first-launch taskset duet-bench-first-launch "$@"
[ -x "$old/bin/duet-cli" ] || { echo "compare-first-launch: build $old/bin/duet-cli first" >&2; exit 1; }
two=(taskset -c 0,1)
export DUET_HOME="$work/home" DUET_RESOURCES="$resources" QT_QPA_PLATFORM=offscreen

# The app's launch, which also makes the photos (hard links to eight pictures) in $work.
launch() {
    DUET_BENCH_WORK="$work/fixture" "${two[@]}" "$target" --benchmark_out_format=json \
        --benchmark_out="$work/launch.json" >/dev/null 2>&1
    python3 - "$work/launch.json" <<'PY'
import json, sys
b = json.load(open(sys.argv[1]))["benchmarks"][0]
print(b["first_cell_s"], b["first_screenful_s"], b["max_latency_ms"], b["p99_latency_ms"], b["scan_s"])
PY
}
# One scan by a build's duet-cli over a fresh index of the same photos.
scan_seconds() { # build-dir
    rm -f "$work/fixture/photos/Library.sqlite"
    local t0 t1
    t0=$(date +%s.%N)
    "${two[@]}" "$1/bin/duet-cli" library --library "$work/fixture/photos" scan >/dev/null
    t1=$(date +%s.%N)
    echo "$t1 - $t0" | bc -l
}

launches=() ours=() theirs=()
for _ in $(seq "$runs"); do
    launches+=("$(launch)")
    theirs+=("$(scan_seconds "$old")")
    ours+=("$(scan_seconds "$build")")
done
rm -f "$work/fixture/photos/Library.sqlite"

column() { # index lines...
    local i=$1
    shift
    printf '%s\n' "$@" | awk -v i="$i" '{ print $i }'
}
median_column() { # index
    mapfile -t values < <(column "$1" "${launches[@]}")
    median_of "${values[@]}"
}
old_scan=$(median_of "${theirs[@]}")
cli_scan=$(median_of "${ours[@]}")
app_scan=$(median_column 5)

printf '%-46s %10s\n' measure value
printf '%-46s %10.3f   (aim < 1)\n' "first cell, s" "$(median_column 1)"
printf '%-46s %10.3f\n' "first screenful, s" "$(median_column 2)"
printf '%-46s %10.1f   (aim < 50)\n' "main loop lateness during the scan, max, ms" "$(median_column 3)"
printf '%-46s %10.1f\n' "  99th percentile, ms" "$(median_column 4)"
printf '%-46s %10.3f\n' "scan, older build (duet-cli), s" "$old_scan"
printf '%-46s %10.3f\n' "scan, this build (duet-cli), s" "$cli_scan"
printf '%-46s %10.3f\n' "scan, this build (the app, beside the grid), s" "$app_scan"
printf '%-46s %10.2f   (aim <= 1.0)\n' "ratio duet-cli scan / older" "$(echo "$cli_scan / $old_scan" | bc -l)"
printf '%-46s %10.2f   (aim <= 1.0)\n' "ratio app scan / older" "$(echo "$app_scan / $old_scan" | bc -l)"
