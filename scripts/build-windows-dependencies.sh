#!/bin/sh
# Builds GLFW, GLEW and TinyXML for 64-bit Windows, as static libraries,
# from Debian 12's own source packages (Debian's patches applied), into
# PREFIX. Once: a second run finds them built and does nothing. (oscpack,
# patched, is built by the program's own CMake: cmake/PatchedOscpack.cmake.)
#
#   scripts/build-windows-dependencies.sh WORK_FOLDER   (libraries in WORK_FOLDER/prefix)
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mkdir -p "$1" && cd "$1" && pwd)
prefix="$work/prefix"
[ -f "$prefix/.complete" ] && exit 0

triplet=x86_64-w64-mingw32
toolchain="$source_dir/cmake/toolchain-mingw-w64-x86_64.cmake"
jobs=$(nproc)
"$source_dir/scripts/fetch-debian-sources.sh" "$work/sources" glfw3 glew tinyxml
rm -rf "$prefix" "$work/objects"
mkdir -p "$prefix/include" "$prefix/lib" "$work/objects"

# GLFW: its own CMake build.
cmake -S "$work/sources/glfw3" -B "$work/objects/glfw" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_DOCS=OFF >/dev/null
cmake --build "$work/objects/glfw" --target install >/dev/null

# GLEW: its own Makefile, the static library only.
# (Its warnings go to a log: they are GLEW's own, about GLEW's own casts.)
if ! (cd "$work/sources/glew" && make -s SYSTEM=linux-mingw64 AR=$triplet-ar STRIP= glew.lib.static -j "$jobs") \
    > "$work/objects/glew.log" 2>&1; then
    cat "$work/objects/glew.log" >&2
    exit 1
fi
cp "$work/sources/glew/lib/libglew32.a" "$prefix/lib/"
mkdir -p "$prefix/include/GL" && cp "$work/sources/glew/include/GL/"*.h "$prefix/include/GL/"

# TinyXML: its four sources, with the STL interface as Debian builds it.
tinyxml="$work/sources/tinyxml"
mkdir -p "$work/objects/tinyxml"
for name in tinyxml tinyxmlparser tinyxmlerror tinystr; do
    $triplet-g++ -std=c++17 -O2 -DTIXML_USE_STL -c "$tinyxml/$name.cpp" -o "$work/objects/tinyxml/$name.o"
done
$triplet-ar rcs "$prefix/lib/libtinyxml.a" "$work/objects/tinyxml"/*.o
cp "$tinyxml/tinyxml.h" "$tinyxml/tinystr.h" "$prefix/include/"

touch "$prefix/.complete"
