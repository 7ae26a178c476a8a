# Shared by the comparison scripts: sourced, not run.

# Prints the median wall time in seconds of RUNS runs of a command (output discarded).
median_time() { # command...
    local times=() t0 t1
    for _ in $(seq "$runs"); do
        t0=$(date +%s.%N)
        "$@" >/dev/null
        t1=$(date +%s.%N)
        times+=("$(echo "$t1 - $t0" | bc -l)")
    done
    median_of "${times[@]}"
}

# Prints the median wall time in seconds and the median peak memory (resident set, in MB)
# of RUNS runs of a command, output discarded: "SECONDS MEGABYTES".
median_time_and_memory() { # command...
    local times=() peaks=() t0 t1 peak
    peak=$(mktemp)
    for _ in $(seq "$runs"); do
        t0=$(date +%s.%N)
        /usr/bin/time -f %M -o "$peak" "$@" >/dev/null
        t1=$(date +%s.%N)
        times+=("$(echo "$t1 - $t0" | bc -l)")
        peaks+=("$(echo "$(tail -n 1 "$peak") / 1024" | bc -l)")
    done
    rm -f "$peak"
    echo "$(median_of "${times[@]}") $(median_of "${peaks[@]}")"
}

# Runs two commands RUNS times each, taking turns, so that a change in the machine's load
# meets both alike, and prints their medians: "SECONDS_1 MEGABYTES_1 SECONDS_2 MEGABYTES_2".
# Each command is one string, split into words (paths without spaces).
alternate_time_and_memory() { # "command 1" "command 2"
    local t1=() m1=() t2=() m2=() t m
    for _ in $(seq "$runs"); do
        # shellcheck disable=SC2086
        read -r t m < <(runs=1 median_time_and_memory $1)
        t1+=("$t") m1+=("$m")
        # shellcheck disable=SC2086
        read -r t m < <(runs=1 median_time_and_memory $2)
        t2+=("$t") m2+=("$m")
    done
    echo "$(median_of "${t1[@]}") $(median_of "${m1[@]}") $(median_of "${t2[@]}") $(median_of "${m2[@]}")"
}

# Writes a 4032 x 3024 JPEG (quality 92) made from a stock photo, so every tool sees real
# photographic content of a phone camera's size.
twelve_megapixel_photo() { # stock-photo output
    vips thumbnail "$1" "$2[Q=92]" 4032 --height 3024 --size force
}

# The first two stock photos as photographs of a phone camera's size, in1.jpg and in2.jpg, and
# of 48 megapixels (8064 x 6048), big1.jpg and big2.jpg, in the folder given.
two_photo_pairs() { # folder
    local stock i=0
    mapfile -t stock < <(ls "$resources"/stock_*.jpg | head -n 2)
    [ ${#stock[@]} -eq 2 ] || { echo "need two stock photos in $resources" >&2; exit 1; }
    for s in "${stock[@]}"; do
        i=$((i + 1))
        twelve_megapixel_photo "$s" "$1/in$i.jpg"
        vips thumbnail "$s" "$1/big$i.jpg[Q=92]" 8064 --height 6048 --size force
    done
}

# The common start of a comparison script: BUILD_DIR and RUNS from its arguments (defaults
# build and 5), the program under test checked as $target, the peer tool checked, and a
# scratch folder $work removed on exit.
start_comparison() { # script-name peer-tool program [BUILD_DIR] [RUNS]
    local name=$1 peer=$2 program=$3
    build=${4:-build}
    runs=${5:-5}
    resources="$build/resources"
    target="$build/bin/$program"
    command -v "$peer" >/dev/null || { echo "$name: $peer is missing (scripts/install-deps installs it)" >&2; exit 1; }
    [ -x "$target" ] || { echo "$name: build $target first" >&2; exit 1; }
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
}

# Seconds from starting a command to the "first-frame SECONDS" line it prints (wall clock):
# start-up without the time the program takes to exit.
first_frame_seconds() { # command...
    local t0 t1
    t0=$(date +%s.%N)
    t1=$("$@" 2>/dev/null | awk '/^first-frame/ { print $2 }')
    echo "$t1 - $t0" | bc -l
}

# The median of the numbers given, one per argument.
median_of() { # number...
    printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}
