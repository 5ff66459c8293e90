#!/bin/sh
# Packs a Windows build for its users, beside it in BUILD_DIR:
#   takecaller-VERSION-win64.zip        unpacked anywhere, it runs
#   takecaller-VERSION-win64-setup.exe  a per-user installer (NSIS)
#
#   scripts/package-windows.sh BUILD_DIR VERSION
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
version=$2
name="takecaller-$version-win64"
staging="$build/package/$name"

rm -rf "$build/package"
mkdir -p "$staging/data"
cp "$build/takecaller.exe" "$staging/"
cp "$build/data/configuration.xml" "$staging/data/"
# Text files with Windows line ends, for any editor there.
sed 's/$/\r/' "$source_dir/README.md" > "$staging/README.txt"
sed 's/$/\r/' "$source_dir/LICENSE" > "$staging/LICENSE.txt"

rm -f "$build/$name.zip"
(cd "$build/package" && zip -q -r -X "$build/$name.zip" "$name")

makensis -V2 -DVERSION="$version" -DFILES="$staging" -DICON="$build/resources/takecaller.ico" \
    -DOUTPUT="$build/$name-setup.exe" "$source_dir/desktop/windows/takecaller.nsi"
