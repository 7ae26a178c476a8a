#!/usr/bin/env bash
# Times launching `duet` to the first painted frame of its first screen against a bare Qt
# Widgets window that paints one label, both offscreen, from the start of the process to the
# first paint (exit not counted), and prints the ratio of the median times.
# usage: bench/compare-launch.sh [BUILD_DIR] [RUNS]
set -euo pipefail
# shellcheck source=bench/timing.sh
source "$(dirname "$0")/timing.sh"

start_comparison compare-launch bc duet "$@"
bare="$build/bin/duet-bench-bare-window"
[ -x "$bare" ] || { echo "compare-launch: build $bare first" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen DUET_HOME="$work/home"

"$target" --quit-after-first-frame >/dev/null 2>&1 # warm the file cache for both
"$bare" >/dev/null 2>&1
# The two programs take turns, so that a change in the machine's load meets both alike.
duet_times=() peer_times=()
for _ in $(seq "$runs"); do
    duet_times+=("$(first_frame_seconds "$target" --quit-after-first-frame)")
    peer_times+=("$(first_frame_seconds "$bare")")
done
duet=$(median_of "${duet_times[@]}")
peer=$(median_of "${peer_times[@]}")
printf '%-22s %10s %10s %8s\n' launch duet_s bare_s ratio
printf '%-22s %10.3f %10.3f %8.2f\n' "to first frame" "$duet" "$peer" "$(echo "$duet / $peer" | bc -l)"
