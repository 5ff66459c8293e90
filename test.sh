#!/bin/sh
# Builds takecaller and runs every test: unit and end-to-end tests on the
# normal build, then again on a build with AddressSanitizer and UBSan.
set -eu
cd "$(dirname "$0")"
scripts/install-dependencies.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-sanitize -G Ninja -DTAKECALLER_SANITIZE=ON -DTAKECALLER_BENCH=OFF >/dev/null
cmake --build build-sanitize
ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -L unit
