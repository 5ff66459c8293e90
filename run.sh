#!/bin/sh
# Builds takecaller and starts it with the shipped configuration. Installs
# only what building and running need: no test or benchmark tools.
set -eu
cd "$(dirname "$0")"
scripts/install-dependencies.sh run
cmake --workflow --preset run
exec build-run/takecaller
