#!/bin/sh
# Installs what building and testing need, then builds and tests every
# variant, each through its CMake workflow preset (CMakePresets.json):
#   dev       the program, its unit and end-to-end tests, packaging, valgrind,
#             the lint step and the reproducibility check;
#   windows   the cross-built Windows program, its zip and its installer, under Wine;
#   arm64     the cross-built arm64 program and package, under qemu-user;
#   fuzz      the configuration fuzzer, for a bounded time;
#   sanitize  the unit and end-to-end tests under ASan and UBSan;
#   tsan      the unit tests and the name tests under TSan.
set -eu
cd "$(dirname "$0")"
scripts/install-dependencies.sh test
CTEST_PARALLEL_LEVEL=$(nproc)
export CTEST_PARALLEL_LEVEL
for preset in dev windows arm64 fuzz sanitize tsan; do
    cmake --workflow --preset "$preset"
done
