#!/usr/bin/env bash
# The photo editor's save of a 12-megapixel blend as JPEG, through duet-cli photo (the editor's
# canvas, tools and JPEG sheet: multiply on the background, sepia on the foreground, the
# foreground zoomed, rendered at the background photo's full size), against `vips composite2`
# of the same two photos with the multiply blend written to JPEG. The two take turns, so a
# change in the machine's load meets both alike; prints the median wall times and their
# ratio, and the peak memory of the save beyond the editor's own (the same road with --scale,
# which keeps the screen-size capture), in bytes per pixel of the result.
# usage: bench/compare-fullsize-save.sh [BUILD_DIR] [RUNS]
set -euo pipefail
# shellcheck source=bench/timing.sh
source "$(dirname "$0")/timing.sh"

start_comparison compare-fullsize-save vips duet-cli "$@"
cli=$target
export DUET_HOME="$work/home"

mapfile -t stock < <(ls "$resources"/stock_*.jpg | head -n 2)
[ ${#stock[@]} -eq 2 ] || { echo "compare-fullsize-save: need two stock photos in $resources" >&2; exit 1; }
twelve_megapixel_photo "${stock[0]}" "$work/in1.jpg"
twelve_megapixel_photo "${stock[1]}" "$work/in2.jpg"
duet=("$cli" photo "$work/in1.jpg" "$work/in2.jpg" --bg-row 1 --fg-filter 1 --zoom 1.5
      --quality 0.92)

seconds() { # command...
    local t0 t1
    t0=$(date +%s.%N)
    "$@" >/dev/null
    t1=$(date +%s.%N)
    echo "$t1 - $t0" | bc -l
}
peak_kb() { # command...
    /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1
}

duet_times=() vips_times=()
for _ in $(seq "$runs"); do
    duet_times+=("$(seconds "${duet[@]}" -o "$work/duet.jpg")")
    vips_times+=("$(seconds vips composite2 "$work/in1.jpg" "$work/in2.jpg" "$work/vips.jpg[Q=92]" multiply)")
done
d=$(median_of "${duet_times[@]}")
v=$(median_of "${vips_times[@]}")
printf '%-28s %10s %10s %8s\n' save duet_s vips_s ratio
printf '%-28s %10.3f %10.3f %8.2f\n' "12 MP multiply+sepia+zoom" "$d" "$v" "$(echo "$d / $v" | bc -l)"

full=$(peak_kb "${duet[@]}" -o "$work/full.jpg")
screen=$(peak_kb "${duet[@]}" --scale -o "$work/screen.jpg")
pixels=$(vipsheader -f width "$work/full.jpg")*$(vipsheader -f height "$work/full.jpg")
printf 'peak memory: full-size save %d KB, screen-size save %d KB, %.2f bytes a pixel beyond\n' \
    "$full" "$screen" "$(echo "($full - $screen) * 1024 / ($pixels)" | bc -l)"
