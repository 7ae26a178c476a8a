#!/bin/sh
# Save in the video editor against the command line for the same work: two 1080p30 clips
# with sound blended, then the look Cairo applied. The editor runs offscreen
# (duet-bench-editor-render, timed from Save to the format chooser); duet-cli runs
# `video blend` then `video look`. Prints the wall-time ratio (editor / duet-cli).
#
# usage: bench/compare-editor-render.sh [BUILD_DIR] [SECONDS]   (defaults: build, 5)
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
length=${2:-5}
cli="$build/bin/duet-cli"
editor="$build/bin/duet-bench-editor-render"
for tool in "$cli" "$editor"; do
    [ -x "$tool" ] || { echo "no $tool (build it first)" >&2; exit 1; }
done
command -v ffmpeg >/dev/null || { echo "ffmpeg is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export DUET_HOME="$work/home" DUET_RESOURCES="$build/resources"

for n in 1 2; do
    ffmpeg -v error -y -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=$length" \
        -f lavfi -i "sine=frequency=$((300 * n)):duration=$length" \
        -c:v libx264 -preset veryfast -crf 18 -pix_fmt yuv420p -c:a aac -b:a 128k \
        -shortest "$work/clip$n.mp4"
done

now() { date +%s.%N; }
timed() { start=$(now); "$@" >/dev/null; end=$(now); echo "$end - $start" | bc; }
# The machine is shared, so each side runs twice, alternating, and keeps its best.
min() { if [ -z "$1" ] || [ "$(echo "$2 < $1" | bc)" = 1 ]; then echo "$2"; else echo "$1"; fi; }

cli_render() {
    "$cli" video blend "$work/clip1.mp4" "$work/clip2.mp4" -o "$work/blend.mp4" &&
        "$cli" video look "$work/blend.mp4" --look Cairo -o "$work/look.mov"
}

cli_time= editor_time=
for round in 1 2; do
    cli_time=$(min "$cli_time" "$(timed cli_render)")
    # Cairo is the look at index 5 of the editor's strip; its last line is the time.
    editor_time=$(min "$editor_time" "$("$editor" "$work/clip1.mp4" "$work/clip2.mp4" 5 | tail -n 1)")
done

printf 'blend + look, %s s of 1080p30: editor %.2f s, duet-cli %.2f s, ratio %.2f\n' "$length" \
    "$editor_time" "$cli_time" "$(echo "$editor_time / $cli_time" | bc -l)"
