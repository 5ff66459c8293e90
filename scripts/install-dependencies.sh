#!/bin/sh
# Installs the Debian packages takecaller needs, only when some are missing.
#   scripts/install-dependencies.sh run      building and running it
#   scripts/install-dependencies.sh windows  cross-building it for Windows
#   scripts/install-dependencies.sh arm64    cross-building it for arm64 and
#                                            testing that build under qemu-user
#   scripts/install-dependencies.sh test     all of that, and what the tests,
#                                            the lint step and the benchmarks need
set -eu

run_packages="cmake ninja-build g++ pkg-config
  libglfw3-dev libglew-dev libgl-dev libtinyxml-dev liboscpack-dev"

# Cross compiler, the source packages' tools, the icon packer, the packers.
windows_packages="cmake ninja-build g++-mingw-w64-x86-64 dpkg-dev patch make python3 python3-pil
  nsis zip"

# Debian multiarch: the arm64 compilers and libraries beside the machine's own.
# libxdo-dev:arm64 cannot sit beside libxdo-dev: the library alone (libxdo3).
arm64_packages="cmake ninja-build pkg-config crossbuild-essential-arm64 dpkg-dev patch qemu-user-static
  libglfw3-dev:arm64 libglew-dev:arm64 libgl-dev:arm64 libtinyxml-dev:arm64 liboscpack-dev:arm64
  libgtest-dev:arm64 libx11-dev:arm64 libxdo3:arm64 libgl1-mesa-dri:arm64 libxdo-dev"

test_packages="libgtest-dev libbenchmark-dev
  xvfb xauth xfonts-base xdotool libxdo-dev libx11-dev python3 python3-xlib python3-pil
  iproute2 util-linux nftables
  clang libclang-rt-dev valgrind
  desktop-file-utils dpkg-dev man-db lintian devscripts
  clang-format clang-tidy git
  wine wine64 python3-pefile unzip"

# Where Debian's oscpack has integer types of the wrong width (any 64-bit
# processor but x86-64), it is built from its source package.
case "$(dpkg --print-architecture)" in
    amd64 | i386 | armhf | armel) ;;
    *) run_packages="$run_packages dpkg-dev patch" ;;
esac

case "${1:-}" in
    run) packages=$run_packages ;;
    windows) packages=$windows_packages ;;
    arm64) packages=$arm64_packages ;;
    test) packages="$run_packages $windows_packages $arm64_packages $test_packages" ;;
    *) echo "usage: $0 run|windows|arm64|test" >&2; exit 2 ;;
esac

missing=""
for package in $packages; do
    if ! dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" = 0 ]; then sudo=""; else sudo="sudo"; fi
case "$missing" in
    *:arm64*) dpkg --print-foreign-architectures | grep -qx arm64 || $sudo dpkg --add-architecture arm64 ;;
esac
$sudo apt-get update -q
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q $missing
