#!/usr/bin/env bash
# The photo library on 2,000 photos (hard links to the stock and sample photos, each name a
# file of its own): first scan, rescan with nothing changed (aim: under 0.5 s), the 40 grid
# cells at 360 x 400 aspect fill from a cold cache against vipsthumbnail on the same 40 files
# (aim: ratio 1.0 or less), and one warm cell (aim: under 2 ms).
#
# vipsthumbnail fills and centre-crops to exactly 360 x 400 and writes each result in its own
# .v format, the cheapest it has; the library fills without cropping (533 x 400 for a 4:3
# landscape, as the phone's image manager does) and keeps the pictures in memory. Both read
# the files from a warm page cache. The duet figures are means over the bench's iterations,
# the vips one a median of RUNS runs.
# usage: bench/compare-library.sh [BUILD_DIR] [RUNS]
set -euo pipefail
# shellcheck source=bench/timing.sh
source "$(dirname "$0")/timing.sh"

start_comparison compare-library vipsthumbnail duet-bench-library "$@"
bench=$target
export DUET_HOME="$work/home"
mkdir -p "$work/photos" "$work/vips"

originals=("$resources"/stock_*.jpg "$resources"/SampleLibrary/*.jpg)
[ -f "${originals[0]}" ] || { echo "compare-library: no photos in $resources (build first)" >&2; exit 1; }
for i in $(seq 0 1999); do
    ln "${originals[$((i % ${#originals[@]}))]}" "$work/photos/IMG_$((10000 + i)).jpg" 2>/dev/null ||
        cp "${originals[$((i % ${#originals[@]}))]}" "$work/photos/IMG_$((10000 + i)).jpg"
done

DUET_RESOURCES="$resources" DUET_BENCH_LIBRARY="$work/photos" DUET_BENCH_GRID_LIST="$work/grid.txt" \
    "$bench" --benchmark_format=console --benchmark_out_format=json --benchmark_out="$work/bench.json" >&2

seconds() { # benchmark name prefix
    python3 - "$work/bench.json" "$1" <<'PY'
import json, sys
units = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b["name"].startswith(sys.argv[2]):
        print("%.9f" % (b["real_time"] * units[b["time_unit"]]))
        break
PY
}

mapfile -t grid <"$work/grid.txt"
vips=$(median_time vipsthumbnail -s 360x400 -m centre -o "$work/vips/%s.v" "${grid[@]}")
# Fitting inside the box without a crop is vipsthumbnail's quicker path; shown for scale.
vips_fit=$(median_time vipsthumbnail -s 360x400 -o "$work/vips/%s.v" "${grid[@]}")
scan=$(seconds firstScan)
rescan=$(seconds rescanUnchanged)
cold=$(seconds coldGrid)
warm=$(seconds warmCell)

printf '%-36s %10s\n' measure seconds
printf '%-36s %10.3f\n' "first scan, 2000 photos" "$scan"
printf '%-36s %10.3f   (aim < 0.5)\n' "rescan, nothing changed" "$rescan"
printf '%-36s %10.3f\n' "40 grid cells, cold (duet)" "$cold"
printf '%-36s %10.3f\n' "40 thumbnails, vipsthumbnail fill" "$vips"
printf '%-36s %10.3f\n' "40 thumbnails, vipsthumbnail fit" "$vips_fit"
printf '%-36s %10.2f   (aim <= 1.0)\n' "ratio duet / vips fill" "$(echo "$cold / $vips" | bc -l)"
printf '%-36s %10.2f\n' "ratio duet / vips fit" "$(echo "$cold / $vips_fit" | bc -l)"
printf '%-36s %10.4f   (aim < 2)\n' "warm grid cell, milliseconds" "$(echo "$warm * 1000" | bc -l)"
