#!/bin/sh
# Blend and merge with duet-cli and with the ffmpeg command line doing the same work, in
# one run on the same clips, and print each wall-time ratio (duet / ffmpeg). Both sides
# use x264 at preset medium, CRF 18, and AAC at 192 kb/s; the merge output has its index
# at the front on both sides.
#
# usage: bench/compare-video.sh [BUILD_DIR]   (default: build)
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
cli="$build/bin/duet-cli"
[ -x "$cli" ] || { echo "no duet-cli at $cli (build it first)" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export DUET_HOME="$work/home"

clip() { # name pattern seconds tone
    ffmpeg -v error -y -f lavfi -i "$2=size=1280x720:rate=30:duration=$3" \
        -f lavfi -i "sine=frequency=$4:duration=$3" \
        -c:v libx264 -preset veryfast -crf 16 -pix_fmt yuv420p -c:a aac -b:a 192k \
        -shortest "$work/$1.mp4"
}
clip a testsrc2 5 440
clip b smptebars 5 660
clip c testsrc 5 550

now() { date +%s.%N; }
timed() { start=$(now); "$@"; end=$(now); echo "$end - $start" | bc; }
# The machine is shared, so each side runs three times, alternating, and keeps its best.
min() { if [ -z "$1" ] || [ "$(echo "$2 < $1" | bc)" = 1 ]; then echo "$2"; else echo "$1"; fi; }
x264="-c:v libx264 -preset medium -crf 18 -pix_fmt yuv420p -r 30 -c:a aac -b:a 192k -ac 2 -ar 48000"

# 0.5 x first + 0.25 x second + 0.25 x black, as weights over the three pictures.
ffmpeg_blend() {
    ffmpeg -v error -y -i "$work/a.mp4" -i "$work/b.mp4" -filter_complex \
        "color=c=black:s=1280x720:r=30:d=5,format=yuv420p[k];[0:v][1:v][k]mix=inputs=3:weights='0.5 0.25 0.25'[v];[0:a][1:a]amix=inputs=2:normalize=0[a]" \
        -map "[v]" -map "[a]" $x264 "$work/ffmpeg-blend.mp4"
}
# Each clip fades to black over its last second, then the clips follow each other.
ffmpeg_merge() {
    ffmpeg -v error -y -i "$work/a.mp4" -i "$work/b.mp4" -i "$work/c.mp4" -filter_complex \
        "[0:v]fade=t=out:st=4:d=1[v0];[1:v]fade=t=out:st=4:d=1[v1];[2:v]fade=t=out:st=4:d=1[v2];[v0][0:a][v1][1:a][v2][2:a]concat=n=3:v=1:a=1[v][a]" \
        -map "[v]" -map "[a]" $x264 -movflags +faststart "$work/ffmpeg-merge.mp4"
}

duet_blend= ffmpeg_blend_time= duet_merge= ffmpeg_merge_time=
for round in 1 2 3; do
    duet_blend=$(min "$duet_blend" "$(timed "$cli" video blend "$work/a.mp4" "$work/b.mp4" -o "$work/duet-blend.mp4")")
    ffmpeg_blend_time=$(min "$ffmpeg_blend_time" "$(timed ffmpeg_blend)")
    duet_merge=$(min "$duet_merge" "$(timed "$cli" video merge "$work/a.mp4" "$work/b.mp4" "$work/c.mp4" -o "$work/duet-merge.mp4")")
    ffmpeg_merge_time=$(min "$ffmpeg_merge_time" "$(timed ffmpeg_merge)")
done

printf 'blend: duet %.2f s, ffmpeg %.2f s, ratio %.2f\n' "$duet_blend" "$ffmpeg_blend_time" \
    "$(echo "$duet_blend / $ffmpeg_blend_time" | bc -l)"
printf 'merge: duet %.2f s, ffmpeg %.2f s, ratio %.2f\n' "$duet_merge" "$ffmpeg_merge_time" \
    "$(echo "$duet_merge / $ffmpeg_merge_time" | bc -l)"
