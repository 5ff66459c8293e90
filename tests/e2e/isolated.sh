#!/bin/sh
# Runs a command in namespaces of its own:
# - network, with only loopback up: nothing it sends can leave the machine,
#   every port is free, and a host name missing from /etc/hosts fails without
#   asking any resolver;
# - PID: every process it starts dies with it, however it ends;
# - mount, with a private /tmp/.X11-unix and /var/lib/xkb: its X servers
#   (started with -nolock) neither meet nor disturb any other X server on
#   the machine.
set -eu
if [ "$(id -u)" = 0 ]; then user=""; else user="--map-root-user"; fi
[ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix
# shellcheck disable=SC2086
exec unshare $user --net --pid --fork --kill-child --mount-proc --propagation private -- sh -c '
    ip link set lo up
    mount -t tmpfs -o mode=1777 takecaller-x11 /tmp/.X11-unix
    # Xvfb compiles its keymap to /var/lib/xkb/server-N.xkm: every test'"'"'s
    # server being display 0, each gets that folder to itself too.
    if [ -d /var/lib/xkb ]; then mount -t tmpfs -o mode=755 takecaller-xkb /var/lib/xkb; fi
    exec "$@"' isolated "$@"
