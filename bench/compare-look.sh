#!/bin/sh
# The same colour look on the same 720p clip with duet-cli and with the ffmpeg command line
# (lut3d, trilinear, given the look's own table as a .cube file), in one run, and print the
# wall-time ratio (duet / ffmpeg). Both sides encode with x264 at preset medium, CRF 18,
# and AAC at 192 kb/s into a QuickTime movie.
#
# usage: bench/compare-look.sh [BUILD_DIR] [LOOK]   (defaults: build, Cairo)
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
cli="$build/bin/duet-cli"
look=${2:-Cairo}
[ -x "$cli" ] || { echo "no duet-cli at $cli (build it first)" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is not installed" >&2; exit 1; }
command -v vips >/dev/null || { echo "vips (libvips-tools) is not installed" >&2; exit 1; }
picture="$build/resources/$look.jpg"
[ -f "$picture" ] || { echo "no look picture at $picture" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export DUET_HOME="$work/home"

ffmpeg -v error -y -f lavfi -i "testsrc2=size=1280x720:rate=30:duration=10" \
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

now() { date +%s.%N; }
timed() { start=$(now); "$@"; end=$(now); echo "$end - $start" | bc; }
# The machine is shared, so each side runs three times, alternating, and keeps its best.
min() { if [ -z "$1" ] || [ "$(echo "$2 < $1" | bc)" = 1 ]; then echo "$2"; else echo "$1"; fi; }

ffmpeg_look() {
    ffmpeg -v error -y -i "$work/clip.mp4" -vf "lut3d=file=$work/look.cube:interp=trilinear" \
        -c:v libx264 -preset medium -crf 18 -pix_fmt yuv420p -c:a aac -b:a 192k -ac 2 \
        -ar 48000 "$work/ffmpeg-look.mov"
}

duet= ffmpeg_time=
for round in 1 2 3; do
    duet=$(min "$duet" "$(timed "$cli" video look "$work/clip.mp4" --look "$look" -o "$work/duet-look.mov")")
    ffmpeg_time=$(min "$ffmpeg_time" "$(timed ffmpeg_look)")
done

printf 'look %s: duet %.2f s, ffmpeg %.2f s, ratio %.2f\n' "$look" "$duet" "$ffmpeg_time" \
    "$(echo "$duet / $ffmpeg_time" | bc -l)"
