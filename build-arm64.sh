#!/bin/sh
# Cross-builds takecaller for 64-bit ARM boards (Debian 12 arm64) on an
# amd64 Debian machine, with Debian's multiarch packages:
#   build-arm64/takecaller and build-arm64/takecaller_VERSION_arm64.deb.
# Its tests (ctest --test-dir build-arm64) run it under qemu-user.
set -eu
cd "$(dirname "$0")"
scripts/install-dependencies.sh arm64
cmake -S . -B build-arm64 -G Ninja -DTAKECALLER_BENCH=OFF \
    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-aarch64-linux-gnu.cmake >/dev/null
cmake --build build-arm64
(cd build-arm64 && cpack -G DEB >/dev/null)
ls build-arm64/takecaller build-arm64/takecaller_*_arm64.deb
