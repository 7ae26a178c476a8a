#!/usr/bin/env bash
# The same colour look on the same 10-second 1080p clip with duet-cli and with the ffmpeg
# command line, in one run, on two cores (taskset) and on all of them, and prints the ratios
# of the median wall times: against re-encoding the clip with the same x264 settings and no
# look at all (the floor a look can reach), and against ffmpeg's lut3d filter given the look's
# own table as a .cube file (trilinear). Every side encodes with x264 at preset medium, CRF 18,
# and AAC at 192 kb/s into a QuickTime movie. The tools alternate run by run, so load from
# elsewhere on the machine meets them alike.
#
# usage: bench/compare-look.sh [BUILD_DIR] [RUNS] [LOOK]   (defaults: build, 3, Cairo)
set -euo pipefail
# shellcheck source=bench/timing.sh
source "$(dirname "$0")/timing.sh"

start_comparison compare-look ffmpeg duet-cli "${1:-build}" "${2:-3}"
cli=$target
look=${3:-Cairo}
command -v vips >/dev/null || { echo "compare-look: vips (libvips-tools) is missing" >&2; exit 1; }
picture="$resources/$look.jpg"
[ -f "$picture" ] || { echo "compare-look: no look picture at $picture" >&2; exit 1; }
export DUET_HOME="$work/home"

ffmpeg -v error -y -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=10" \
    -f lavfi -i "sine=frequency=440:duration=10" \
    -c:v libx264 -preset veryfast -crf 16 -pix_fmt yuv420p -c:a aac -b:a 192k \
    -shortest "$work/clip.mp4"

# The look picture's 8 x 8 tiles of 64 x 64 as a .cube table: tile (r, c) is blue 8r + c,
# column red, row green; the .cube order runs red fastest, then green, then blue.
vips rawsave "$picture" "$work/look.raw"
python3 - "$work/look.raw" "$work/look.cube" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
width, d = 512, 64
with open(sys.argv[2], "w") as out:
    out.write("LUT_3D_SIZE 64\n")
    for blue in range(d):
        for green in range(d):
            row = (blue // 8) * d + green
            for red in range(d):
                i = 3 * (row * width + (blue % 8) * d + red)
                out.write("%.6f %.6f %.6f\n" % tuple(v / 255 for v in data[i:i + 3]))
PY

encode() { # extra ffmpeg arguments before the encoder's
    ffmpeg -v error -y -i "$work/clip.mp4" "$@" \
        -c:v libx264 -preset medium -crf 18 -pix_fmt yuv420p -c:a aac -b:a 192k -ac 2 \
        -ar 48000 "$work/ffmpeg.mov"
}
duet_look() { "$cli" video look "$work/clip.mp4" --look "$look" -o "$work/duet-look.mov"; }
ffmpeg_copy() { encode; }
ffmpeg_look() { encode -vf "lut3d=file=$work/look.cube:interp=trilinear"; }

# One timed run of a command.
seconds_of() { runs=1 median_time "$@"; }

printf '%-6s %8s %12s %10s %10s %10s\n' cores duet_s reencode_s lut3d_s vs_reenc vs_lut3d
for cores in "0,1" "0-$(($(nproc) - 1))"; do
    d=() r=() l=()
    for _ in $(seq "$runs"); do
        d+=("$(seconds_of taskset -c "$cores" bash -c "$(declare -f duet_look); cli=$cli work=$work look=$look duet_look")")
        r+=("$(seconds_of taskset -c "$cores" bash -c "$(declare -f encode ffmpeg_copy); work=$work ffmpeg_copy")")
        l+=("$(seconds_of taskset -c "$cores" bash -c "$(declare -f encode ffmpeg_look); work=$work ffmpeg_look")")
    done
    dm=$(median_of "${d[@]}") rm_=$(median_of "${r[@]}") lm=$(median_of "${l[@]}")
    printf '%-6s %8.2f %12.2f %10.2f %10.2f %10.2f\n' "$cores" "$dm" "$rm_" "$lm" \
        "$(echo "$dm / $rm_" | bc -l)" "$(echo "$dm / $lm" | bc -l)"
done
