#!/bin/sh
# Fetches Debian's own source packages, with Debian's patches applied, into
# the machine's cache, each once: FOLDER/PACKAGE holds its unpacked tree,
# read by every build tree (cmake/DebianSources.cmake, which finds FOLDER
# the same way).
#
#   scripts/fetch-debian-sources.sh PACKAGE...
#
# FOLDER: $TAKECALLER_DEBIAN_SOURCES, else $XDG_CACHE_HOME/takecaller/debian-sources,
# else ~/.cache/takecaller/debian-sources.
#
# apt works from a private configuration inside FOLDER: a copy of this
# machine's sources with deb-src added, its own lists and cache. The system's
# apt configuration is never changed, and no archive is named here.
set -eu
folder=${TAKECALLER_DEBIAN_SOURCES:-${XDG_CACHE_HOME:-$HOME/.cache}/takecaller/debian-sources}
folder=$(mkdir -p "$folder" && cd "$folder" && pwd)
apt_dir="$folder/apt"

missing=""
for package in "$@"; do
    [ -d "$folder/$package" ] || missing="$missing $package"
done
[ -z "$missing" ] && exit 0
echo "Fetching Debian source packages into $folder:$missing"

rm -rf "$apt_dir"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
: > "$apt_dir/sources.list"
if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list > "$apt_dir/sources.list"
fi
for sources in /etc/apt/sources.list.d/*.sources; do
    [ -f "$sources" ] || continue
    sed 's/^Types:.*$/Types: deb-src/' "$sources" > "$apt_dir/sources.list.d/$(basename "$sources")"
done
for list in /etc/apt/sources.list.d/*.list; do
    [ -f "$list" ] || continue
    sed -n 's/^deb \(.*\)$/deb-src \1/p' "$list" > "$apt_dir/sources.list.d/$(basename "$list")"
done

set -- -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d" \
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -q
if [ "$(id -u)" = 0 ]; then
    # The cache is in root's home, which apt's download user (_apt) cannot
    # enter: apt would fall back to root with a warning for every file. Said
    # here instead: the download runs as root, as it would anyway, and its
    # files are checked against the signed index all the same.
    set -- "$@" -o APT::Sandbox::User=root
fi
apt-get "$@" update
for package in $missing; do
    work="$folder/.fetch-$package"
    rm -rf "$work" && mkdir -p "$work"
    (cd "$work" && apt-get "$@" source "$package")
    tree=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    mv "$tree" "$folder/$package"
    # The .dsc and archives stay beside it, for the record of what was built.
    mkdir -p "$folder/archives"
    mv "$work"/* "$folder/archives/" 2>/dev/null || true
    rm -rf "$work"
done
