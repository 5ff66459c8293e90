#!/bin/sh
# Installs the Debian packages that building and testing takecaller need,
# only when some are missing.
set -eu

packages="cmake ninja-build g++ pkg-config
  libglfw3-dev libglew-dev libgl-dev libtinyxml-dev liboscpack-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth xfonts-base xdotool libxdo-dev libx11-dev python3 python3-xlib python3-pil iproute2 util-linux
  clang libclang-rt-dev valgrind nftables
  desktop-file-utils dpkg-dev man-db clang-format clang-tidy git"

missing=""
for package in $packages; do
    if ! dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" = 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update -q
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q $missing
