#!/bin/sh
# Checks the sources: C++ against .clang-format and .clang-tidy, Python with
# pyflakes, shell scripts with shellcheck. Needs a configured build folder
# (compile_commands.json): BUILD, default "build".
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
sources=$(git ls-files 'app/*.cpp' 'osc/*.cpp' 'framework/*.cpp' 'bench/*.cpp' 'tests/*.cpp')
headers=$(git ls-files '*.h')
# shellcheck disable=SC2086
clang-format --dry-run -Werror $sources $headers
# The Windows files are not in this build's compile commands (the mingw
# build compiles them with the same warnings), nor is the fuzz target (the
# fuzz build's): formatted, not tidied.
echo "$sources" | grep -v -e '/win32/' -e '^tests/fuzz/' | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null
# shellcheck disable=SC2046
pyflakes3 $(git ls-files '*.py')
# shellcheck disable=SC2046
shellcheck $(git ls-files '*.sh') .ci/run
echo "lint: clang-format, clang-tidy, pyflakes and shellcheck clean"
