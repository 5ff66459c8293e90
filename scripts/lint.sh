#!/bin/sh
# Checks the sources against .clang-format and .clang-tidy. Needs a configured
# build folder (compile_commands.json): BUILD, default "build".
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
sources=$(git ls-files 'app/*.cpp' 'osc/*.cpp' 'framework/*.cpp' 'bench/*.cpp' 'tests/unit/*.cpp' 'tests/tools/*.cpp')
headers=$(git ls-files '*.h')
clang-format --dry-run -Werror $sources $headers tests/fuzz/*.cpp
# The Windows files are not in this build's compile commands (the mingw
# build compiles them with the same warnings): formatted, not tidied.
echo "$sources" | grep -v '/win32/' | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null
echo "lint: clang-format and clang-tidy clean"
