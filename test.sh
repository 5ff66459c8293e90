#!/bin/sh
# Builds takecaller, checks its sources with clang-format and clang-tidy, and
# runs every test:
#   1. unit and end-to-end tests (valgrind's memcheck among them) on the normal build,
#      and the cross-built Windows program, its zip and its installer under Wine;
#   2. the arm64 build and package: unit and end-to-end tests under qemu-user;
#   3. the configuration fuzzer for a bounded time (clang, libFuzzer, ASan, UBSan);
#   4. unit and end-to-end tests again on a build with AddressSanitizer and UBSan.
set -eu
cd "$(dirname "$0")"
scripts/install-dependencies.sh test
jobs=$(nproc)

./build-windows.sh
cmake -S . -B build -G Ninja -DTAKECALLER_TESTS=ON -DTAKECALLER_BENCH=ON \
    -DTAKECALLER_WINDOWS_BUILD="$PWD/build-windows" >/dev/null
cmake --build build
scripts/lint.sh build
ctest --test-dir build --output-on-failure -j "$jobs"

./build-arm64.sh
ctest --test-dir build-arm64 --output-on-failure -j "$jobs"

cmake -S . -B build-fuzz -G Ninja -DTAKECALLER_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz
ctest --test-dir build-fuzz --output-on-failure

cmake -S . -B build-sanitize -G Ninja -DTAKECALLER_SANITIZE=ON -DTAKECALLER_BENCH=OFF >/dev/null
cmake --build build-sanitize
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
