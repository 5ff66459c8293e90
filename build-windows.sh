#!/bin/sh
# Builds the Windows program on Debian, with Debian's packages only:
#   build-windows/takecaller.exe and build-windows/data/configuration.xml,
#   build-windows/takecaller-VERSION-win64.zip and -setup.exe (per-user installer).
# GLFW, GLEW, TinyXML and oscpack are built once from Debian's source packages
# (oscpack by the CMake configure step, the others by build-windows-dependencies.sh).
set -eu
cd "$(dirname "$0")"
scripts/install-dependencies.sh windows
scripts/build-windows-dependencies.sh build-windows/dependencies
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64-x86_64.cmake \
    -DTAKECALLER_WINDOWS_PREFIX="$PWD/build-windows/dependencies/prefix" >/dev/null
cmake --build build-windows
version=$(sed -n 's/^project(takecaller VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
scripts/package-windows.sh build-windows "$version"
echo "build-windows/takecaller.exe, build-windows/takecaller-$version-win64.zip and -setup.exe"
