#!/usr/bin/env bash
# Duet as a person installs it: `cmake --install` into a prefix that is then moved, and the
# Debian package unpacked into a scratch root. From each, duet-cli's demo and a screenshot of
# the home screen must work with the installed resources alone.
#
# usage: installed-duet.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DUET_RESOURCES
say() { echo "installed-duet: $*"; }
fail() { say "$*"; exit 1; }

expected=(
    bin/duet bin/duet-cli lib/duet/libduet_qtaudio.so lib/duet/libduet-photo-metadata.so
    share/duet/Info.json share/duet/Photo.plist
    share/applications/duet.desktop
    share/icons/hicolor/scalable/apps/duet.svg
    share/icons/hicolor/48x48/apps/duet.png share/icons/hicolor/256x256/apps/duet.png
    share/metainfo/invalid.duet.Duet.metainfo.xml
    share/man/man1/duet.1.gz share/man/man1/duet-cli.1.gz
    share/doc/duet/copyright
)

# Runs the demo and a screenshot from an installed tree at PREFIX.
runs_from() { # prefix what
    local prefix=$1 what=$2
    DUET_HOME="$work/home-$what" "$prefix/bin/duet-cli" demo -o "$work/demo-$what" \
        > "$work/demo-$what.txt" || fail "the demo failed from the $what"
    [ -s "$work/demo-$what/photo-blend.tiff" ] || ls "$work/demo-$what" | grep -q . ||
        fail "the demo from the $what wrote nothing"
    DUET_HOME="$work/home-$what" QT_QPA_PLATFORM=offscreen \
        "$prefix/bin/duet" --screenshot ViewController "$work/home-$what.png" 2> "$work/shot-$what.txt" ||
        fail "duet --screenshot failed from the $what: $(tail -1 "$work/shot-$what.txt")"
    [ -s "$work/home-$what.png" ] || fail "no screenshot from the $what"
    if grep -q "$build" "$work/demo-$what.txt" "$work/shot-$what.txt"; then
        fail "the $what reached into the build tree"
    fi
}

# An install, moved after the fact: the programs find their resources beside themselves.
cmake --install "$build" --prefix "$work/installed" > /dev/null
for file in "${expected[@]}"; do
    [ -e "$work/installed/$file" ] || fail "the install has no $file"
done
[ -e "$work/installed/resources" ] && fail "the install still has a resources folder beside bin"
mv "$work/installed" "$work/moved"
runs_from "$work/moved" "moved prefix"

if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$work/moved/share/applications/duet.desktop" || fail "the launcher entry is not valid"
fi
if command -v appstreamcli > /dev/null; then
    appstreamcli validate --no-net "$work/moved/share/metainfo/invalid.duet.Duet.metainfo.xml" \
        > "$work/appstream.txt" || { cat "$work/appstream.txt"; fail "the AppStream file is not valid"; }
fi

# The Debian package, unpacked as dpkg would install it.
(cd "$build" && cpack -B "$work/package" > "$work/cpack.txt" 2>&1) ||
    { tail -20 "$work/cpack.txt"; fail "cpack failed"; }
deb=$(ls "$work"/package/*.deb)
for library in $("$build/bin/duet-cli" libraries --names); do
    owner=$(dpkg -S "*/$library" | head -1 | cut -d: -f1)
    dpkg-deb -f "$deb" Depends | tr ',' '\n' | grep -qw "$owner" ||
        fail "the package does not depend on $owner, which holds $library"
done
dpkg -x "$deb" "$work/root"
runs_from "$work/root/usr" "package"
say "a moved install and the unpacked package each ran the demo and a screenshot"
