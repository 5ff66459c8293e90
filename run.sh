#!/bin/sh
# Builds takecaller and starts it with the shipped configuration. Installs
# only what building and running need: no test or benchmark tools.
set -eu
cd "$(dirname "$0")"
scripts/install-dependencies.sh run
cmake -S . -B build -G Ninja -DTAKECALLER_TESTS=OFF -DTAKECALLER_BENCH=OFF >/dev/null
cmake --build build --target takecaller
exec build/takecaller
