#!/bin/sh
# Builds GLFW, GLEW, TinyXML and oscpack for 64-bit Windows, as static
# libraries, from Debian 12's own source packages (Debian's patches applied,
# plus our own in scripts/patches), into PREFIX. Once: a second run finds
# them built and does nothing.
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
"$source_dir/scripts/fetch-debian-sources.sh" "$work/sources" glfw3 glew tinyxml oscpack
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

# Compiles SOURCES... into the static library NAME.
static_library() {
    name=$1 && shift
    objects="$work/objects/$name" && mkdir -p "$objects"
    for file in "$@"; do
        $triplet-g++ -std=c++17 -O2 $flags -c "$file" -o "$objects/$(basename "$file" .cpp).o"
    done
    $triplet-ar rcs "$prefix/lib/lib$name.a" "$objects"/*.o
}

# TinyXML: its four sources, with the STL interface as Debian builds it.
tinyxml="$work/sources/tinyxml"
flags="-DTIXML_USE_STL"
static_library tinyxml "$tinyxml/tinyxml.cpp" "$tinyxml/tinyxmlparser.cpp" "$tinyxml/tinyxmlerror.cpp" \
    "$tinyxml/tinystr.cpp"
cp "$tinyxml/tinyxml.h" "$tinyxml/tinystr.h" "$prefix/include/"

# oscpack: the OSC encoding (the program has its own socket), with integer
# types of fixed width.
oscpack="$work/sources/oscpack"
patch -d "$oscpack" -p1 --forward --quiet < "$source_dir/scripts/patches/oscpack-fixed-width-types.patch" || true
grep -q "std::int32_t int32" "$oscpack/osc/OscTypes.h"
flags=""
static_library oscpack "$oscpack"/osc/*.cpp
mkdir -p "$prefix/include/oscpack/osc" && cp "$oscpack"/osc/*.h "$prefix/include/oscpack/osc/"

touch "$prefix/.complete"
