#!/bin/sh
# Checks the sources: C++ against .clang-format and .clang-tidy, Python with
# pyflakes, shell scripts with shellcheck. Needs a configured build folder
# (compile_commands.json): BUILD, default "build".
#
#   scripts/lint.sh [BUILD]            everything, the C++ of a Linux build
#   scripts/lint.sh --windows BUILD    clang-tidy on the win32/ files, with
#                                      the Windows build's compile commands
set -eu
cd "$(dirname "$0")/.."
sources=$(git ls-files 'app/*.cpp' 'osc/*.cpp' 'framework/*.cpp' 'bench/*.cpp' 'tests/*.cpp')
if [ "${1:-}" = "--windows" ]; then
    build=$2
    # clang takes the mingw target from the compiler's name in the compile
    # commands, but does not find the C++ headers of Debian's mingw gcc (a
    # folder named "12-posix", not a version): the compiler names them.
    compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -n 1)
    headers=$("$compiler" -E -x c++ -v - </dev/null 2>&1 |
        sed -n '/^#include <...> search starts here:/,/^End of search list./s/^ \(.*\/c++.*\)$/\1/p')
    [ -n "$headers" ] || { echo "lint: $compiler names no C++ headers" >&2; exit 1; }
    set --
    for folder in $headers; do
        set -- "$@" "--extra-arg=-isystem$folder"
    done
    echo "$sources" | grep '/win32/' | xargs -P "$(nproc)" -n 2 clang-tidy -p "$build" --quiet "$@" 2>/dev/null
    echo "lint: clang-tidy clean on the Windows files"
    exit 0
fi
build=${1:-build}
headers=$(git ls-files '*.h')
# shellcheck disable=SC2086
clang-format --dry-run -Werror $sources $headers
# The Windows files are tidied with the Windows build's compile commands
# (--windows, the windows preset's lint test); the fuzz target, the fuzz
# build's only, is formatted, not tidied.
echo "$sources" | grep -v -e '/win32/' -e '^tests/fuzz/' | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null
# shellcheck disable=SC2046
pyflakes3 $(git ls-files '*.py')
# shellcheck disable=SC2046
shellcheck $(git ls-files '*.sh') .ci/run
echo "lint: clang-format, clang-tidy, pyflakes and shellcheck clean"
