#!/usr/bin/env bash
# The home screen's launch on two cores (taskset -c 0,1): from exec to the first screenful of
# a library of 500 12-megapixel JPEGs (every visible cell with its picture) with the
# thumbnails kept by an earlier launch (aim: 0.15 s), beside exec to the first frame and the
# home screen's 0.2 s set-up delay, which the library waits for. Medians of RUNS launches
# after one that makes the index and the thumbnails; offscreen, the file cache warm.
# usage: bench/home-first-screenful.sh [BUILD_DIR] [RUNS]
set -euo pipefail
# shellcheck source=bench/timing.sh
source "$(dirname "$0")/timing.sh"

start_comparison home-first-screenful taskset duet "$@"
export QT_QPA_PLATFORM=offscreen DUET_HOME="$work/home" DUET_RESOURCES="$resources"
two=(taskset -c 0,1)

# The 500 photos (hard links to eight pictures), made by the home library benchmark.
DUET_BENCH_WORK="$work/fixture" "$build/bin/duet-bench-home-library" \
    --benchmark_filter=coldScreenful >/dev/null 2>&1
mkdir -p "$DUET_HOME"
cp -al "$work/fixture/big" "$DUET_HOME/Photo Library"

# Seconds from exec to the line "WHAT SECONDS" the app prints.
seconds_to() { # what option
    local t0 t1
    t0=$(date +%s.%N)
    t1=$("${two[@]}" "$target" "$2" 2>/dev/null | awk -v what="$1" '$1 == what { print $2 }')
    echo "$t1 - $t0" | bc -l
}

cold=$(seconds_to first-screenful --quit-after-first-screenful) # index and thumbnails made
frames=() screenfuls=()
for _ in $(seq "$runs"); do
    frames+=("$(seconds_to first-frame --quit-after-first-frame)")
    screenfuls+=("$(seconds_to first-screenful --quit-after-first-screenful)")
done
frame=$(median_of "${frames[@]}")
screenful=$(median_of "${screenfuls[@]}")

printf '%-52s %8s\n' measure seconds
printf '%-52s %8.3f\n' "first launch, no index, to the first screenful" "$cold"
printf '%-52s %8.3f\n' "to the first frame" "$frame"
printf '%-52s %8.3f   (aim 0.15)\n' "to the first screenful, thumbnails kept" "$screenful"
printf '%-52s %8.3f\n' "  of it after the first frame and the 0.2 s set-up" \
    "$(echo "$screenful - $frame - 0.2" | bc -l)"
printf '%-52s %8.2f\n' "ratio to the aim" "$(echo "$screenful / 0.15" | bc -l)"
