#!/usr/bin/env bash
# The home screen's library against vipsthumbnail, in one run: the first screenful of photo
# cells (14 cells at 360 x 400, aspect fill) from a library of 500 12-megapixel JPEGs with a
# cold thumbnail cache, per picture, against vipsthumbnail filling and centre-cropping the
# same 14 files to 360 x 400 (aim: ratio 1.0 or less); the rescan of an unchanged 5,000-file
# library at start-up against its first scan (aim: under 0.2); and scrolling the home grid
# over 5,000 photos by one screen per frame, warm (aim: under 0.33 of a 60 Hz frame).
#
# The library benchmarks make their fixtures in a temporary folder (hard links to a few
# encoded pictures). vipsthumbnail writes its .v format, the cheapest it has. The duet
# figures are means over the benchmarks' iterations, the vips one a median of RUNS runs.
# usage: bench/compare-home.sh [BUILD_DIR] [RUNS]
set -euo pipefail
# shellcheck source=bench/timing.sh
source "$(dirname "$0")/timing.sh"

start_comparison compare-home vipsthumbnail duet-bench-home-library "$@"
export DUET_HOME="$work/home"
mkdir -p "$work/vips"

# The fixtures go in the scratch folder, so vipsthumbnail reads the same files afterwards.
DUET_RESOURCES="$resources" DUET_BENCH_GRID_LIST="$work/grid.txt" DUET_BENCH_WORK="$work/fixtures" \
    "$target" --benchmark_format=console --benchmark_out_format=json \
    --benchmark_out="$work/library.json" >&2
DUET_RESOURCES="$resources" QT_SCALE_FACTOR="${QT_SCALE_FACTOR:-3}" "$build/bin/duet-bench-home-scroll" \
    --benchmark_format=console --benchmark_out_format=json --benchmark_out="$work/scroll.json" >&2

counter() { # json-file benchmark-name-prefix field
    python3 - "$@" <<'PY'
import json, sys
units = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b["name"].startswith(sys.argv[2]):
        value = b[sys.argv[3]]
        if sys.argv[3] == "real_time":
            value *= units[b["time_unit"]]
        print("%.9f" % value)
        break
PY
}

mapfile -t grid <"$work/grid.txt"
vips=$(median_time vipsthumbnail -s 360x400 -m centre -o "$work/vips/%s.v" "${grid[@]}")
vips_each=$(echo "$vips / ${#grid[@]}" | bc -l)
duet_each=$(echo "$(counter "$work/library.json" coldScreenful ms_per_picture) / 1000" | bc -l)
frame=$(counter "$work/scroll.json" scrollOneScreenPerFrame/window ms_per_frame)
grid_frame=$(counter "$work/scroll.json" scrollOneScreenPerFrame/grid ms_per_frame)
still=$(echo "$(counter "$work/scroll.json" paintStillFrame real_time) * 1000" | bc -l)

printf '%-44s %10s\n' measure value
printf '%-44s %10.1f\n' "cold cell, duet, ms per picture" "$(echo "$duet_each * 1000" | bc -l)"
printf '%-44s %10.1f\n' "vipsthumbnail, ms per picture" "$(echo "$vips_each * 1000" | bc -l)"
printf '%-44s %10.2f   (aim <= 1.0)\n' "ratio duet / vipsthumbnail" "$(echo "$duet_each / $vips_each" | bc -l)"
printf '%-44s %10.3f\n' "first scan, 5000 files, s" "$(counter "$work/library.json" firstScan5000 real_time)"
printf '%-44s %10.3f\n' "rescan at start-up, unchanged, s" "$(counter "$work/library.json" rescanAtStartUp5000 real_time)"
printf '%-44s %10.2f   (aim < 0.2)\n' "ratio rescan / first scan" "$(counter "$work/library.json" rescanAtStartUp5000 x_first_scan)"
printf '%-44s %10.2f\n' "warm scroll frame, 5000 photos, ms" "$frame"
printf '%-44s %10.2f   (aim < 0.33)\n' "ratio to a 60 Hz frame (16.7 ms)" "$(echo "$frame / 16.667" | bc -l)"
printf '%-44s %10.2f\n' "  processor time, every thread, ms" "$(counter "$work/scroll.json" scrollOneScreenPerFrame/window cpu_ms_all_threads)"
printf '%-44s %10.2f\n' "the same window painted still, ms" "$still"
printf '%-44s %10.2f\n' "the grid alone, scrolled and painted, ms" "$grid_frame"
printf '%-44s %10.2f   (aim < 0.33)\n' "  ratio to a 60 Hz frame" "$(echo "$grid_frame / 16.667" | bc -l)"
