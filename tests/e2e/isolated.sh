#!/bin/sh
# Runs a command in namespaces of its own:
# - network, with only loopback up: nothing it sends can leave the machine,
#   every port is free, and a host name missing from /etc/hosts fails without
#   asking any resolver;
# - PID: every process it starts dies with it, however it ends;
# - mount, private, with a private /tmp/.X11-unix and /var/lib/xkb: its X
#   servers (started with -nolock) neither meet nor disturb any other X
#   server on the machine, and no mount of its own reaches the machine's.
# Needs root, or unprivileged user namespaces (then it maps the user to root).
set -eu
if [ "$(id -u)" = 0 ]; then user=""; else user="--map-root-user"; fi
[ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix
# What runs inside, once the mounts are private.
inside='
    ip link set lo up
    mount -t tmpfs -o mode=1777 takecaller-x11 /tmp/.X11-unix
    # Xvfb compiles its keymap to /var/lib/xkb/server-N.xkm: every test'"'"'s
    # server being display 0, each gets that folder to itself too.
    if [ -d /var/lib/xkb ]; then mount -t tmpfs -o mode=755 takecaller-xkb /var/lib/xkb; fi
    exec "$@"'
if mountpoint -q /; then
    # shellcheck disable=SC2086
    exec unshare $user --net --pid --fork --kill-child --mount-proc --propagation private -- \
        sh -c "$inside" isolated "$@"
fi
# A plain chroot: / is a folder of a file system mounted elsewhere, and only
# a mount point can be made private. So / is bound (with everything mounted
# under it) on a fresh folder, made private and entered: the same tree, with
# / a mount point. Where a bind there would show outside the namespace too
# (the chroot's file system is shared with the machine's), a first bind
# without what is mounted under / finds that out; it is undone (the folder
# being fresh, only its own copies go), and nothing is run.
root=$(mktemp -d /tmp/takecaller-root.XXXXXX)
status=0
# shellcheck disable=SC2086,SC2016
unshare $user --net --pid --fork --kill-child --mount --propagation unchanged -- sh -c '
    root=$1 inside=$2 here=$PWD
    shift 2
    mount --bind / "$root"
    if grep " $root " /proc/self/mountinfo | grep -q " shared:"; then
        umount "$root"
        echo "isolated.sh: in this chroot / is no mount point, and its file system is shared with the" \
             "machine'"'"'s: make the chroot a mount point before entering it (mount --bind DIR DIR)" >&2
        exit 1
    fi
    umount "$root"
    mount --rbind / "$root"
    mount --make-rprivate "$root"
    cd "$root"
    # The PID namespace'"'"'s own /proc, as --mount-proc makes it; the same
    # working folder.
    exec chroot . sh -c "mount -t proc proc /proc && cd \"\$1\" && shift || exit 1
$inside" isolated "$here" "$@"' isolated "$root" "$inside" "$@" || status=$?
rmdir "$root"
exit "$status"
