#!/bin/sh
# Builds takecaller and starts it with the shipped configuration.
set -eu
cd "$(dirname "$0")"
scripts/install-dependencies.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target takecaller
exec build/takecaller
