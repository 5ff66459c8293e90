#!/bin/sh
# The dependency step: installs the Debian packages takecaller needs (only
# those missing), then fetches the Debian source packages its build may take
# libraries from into the machine's cache (only those missing; see
# scripts/fetch-debian-sources.sh).
#   scripts/install-dependencies.sh run      building and running it
#   scripts/install-dependencies.sh windows  cross-building it for Windows and
#                                            testing that build under Wine
#   scripts/install-dependencies.sh arm64    cross-building it for arm64 and
#                                            testing that build under qemu-user
#   scripts/install-dependencies.sh test     all of that, and what the tests,
#                                            the lint step and the benchmarks need
set -eu
cd "$(dirname "$0")/.."

# Every list is here, one for each preset the README names; the presets'
# configure steps ask for no more (CMakeLists.txt, tests/CMakeLists.txt).

# Building and running (run.sh), the Debian package (the package preset) and
# an install into a prefix. dpkg-dev and patch unpack and patch oscpack's
# source package, for a target where the configure step finds Debian's
# library unfit; dpkg-dev and file also make the Debian package (CPack's
# dependency computation); python3 turns the icon files into the window
# icon's pixels; libx11-dev raises a running program's window and hears of a
# lost display; GLFW is built from its source package, patched, with the X
# headers it needs.
run_packages="cmake ninja-build g++ pkg-config dpkg-dev patch file python3
  libxrandr-dev libxinerama-dev libxcursor-dev libxi-dev libglew-dev libgl-dev libx11-dev libtinyxml-dev
  liboscpack-dev"
# oscpack's source package only where Debian's library does not fit (see below).
run_sources="glfw3"

# What the end-to-end tests of every build stand on: an X server with the
# font their pictures are checked against, clicks, their Python modules
# (Pillow and Xlib), namespaces and mounts, the firewall.
e2e_packages="xvfb xauth xfonts-base xdotool python3 python3-pil python3-xlib iproute2 util-linux nftables"

# The windows preset builds and tests: the cross compiler, the source
# packages' tools, the icon packer (python3-pil), the installer's packer;
# then Wine, the PE reader of the resource test, and clang-tidy for the
# win32/ files (lint.win32).
windows_packages="cmake ninja-build g++-mingw-w64-x86-64-posix dpkg-dev patch python3 python3-pil nsis
  $e2e_packages wine wine64 python3-pefile clang-tidy"
windows_sources="glfw3 glew tinyxml oscpack"

# The arm64 preset builds, tests under qemu-user and packages: Debian
# multiarch, the arm64 compilers and libraries beside the machine's own.
# libxdo-dev:arm64 cannot sit beside libxdo-dev: the library alone (libxdo3).
# Its install test checks the package as the dev preset's does (lintian,
# hardening-check from devscripts, desktop-file-validate, man), and builds
# the sources natively once (a rebuild keeps an edited configuration): the
# run list too.
arm64_packages="$run_packages crossbuild-essential-arm64 qemu-user-static
  libxrandr-dev:arm64 libxinerama-dev:arm64 libxcursor-dev:arm64 libxi-dev:arm64
  libglew-dev:arm64 libgl-dev:arm64 libtinyxml-dev:arm64 liboscpack-dev:arm64
  libgtest-dev:arm64 libx11-dev:arm64 libxdo3:arm64 libgl1-mesa-dri:arm64 libxdo-dev
  $e2e_packages desktop-file-utils man-db lintian devscripts"
arm64_sources="glfw3 oscpack"

# ./test.sh: every preset, and what the dev preset's tests, the lint step and
# the benchmarks need besides.
test_packages="$run_packages $windows_packages $arm64_packages
  libgtest-dev libbenchmark-dev libxdo-dev
  clang libclang-rt-dev valgrind strace
  desktop-file-utils man-db lintian devscripts git
  clang-format shellcheck pyflakes3"
# Real window managers, for the second start's tests (tests/e2e/test_instances.py): without
# their recommends (the rest of KDE's and GNOME's desktops, 2 GB more), about 0.5 GB.
test_window_managers="openbox xfwm4 kwin-x11 mutter dbus-daemon"

case "${1:-}" in
    run) packages=$run_packages sources=$run_sources ;;
    windows) packages=$windows_packages sources=$windows_sources ;;
    arm64) packages=$arm64_packages sources=$arm64_sources ;;
    test) packages=$test_packages sources=$windows_sources ;;
    *) echo "usage: $0 run|windows|arm64|test" >&2; exit 2 ;;
esac

missing=""
for package in $packages; do
    if ! dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    if [ "$(id -u)" = 0 ]; then sudo=""; else sudo="sudo"; fi
    case "$missing" in
        *:arm64*) dpkg --print-foreign-architectures | grep -qx arm64 || $sudo dpkg --add-architecture arm64 ;;
    esac
    $sudo apt-get update -q
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q $missing
fi
if [ "${1:-}" = test ]; then
    missing=""
    for package in $test_window_managers; do
        dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing="$missing $package"
    done
    if [ -n "$missing" ]; then
        echo "Installing:$missing"
        if [ "$(id -u)" = 0 ]; then sudo=""; else sudo="sudo"; fi
        $sudo apt-get update -q
        # shellcheck disable=SC2086
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing
    fi
fi

# Debian's oscpack fits where its integer types have their widths (amd64);
# elsewhere (arm64) the build takes its source package. The same check as
# the configure step's (cmake/Dependencies.cmake), with this machine's compiler.
if [ "${1:-}" = run ] && ! printf '%s\n' '#include <oscpack/osc/OscTypes.h>' \
        'static_assert(sizeof(osc::int32) == 4 && sizeof(osc::int64) == 8, "oscpack integer types");' |
        g++ -fsyntax-only -x c++ - 2>/dev/null; then
    sources="$sources oscpack"
fi
if [ -n "$sources" ]; then
    # shellcheck disable=SC2086
    scripts/fetch-debian-sources.sh $sources
fi
