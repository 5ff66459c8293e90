#!/bin/sh
# Runs a command in a network namespace of its own with only loopback up:
# nothing it sends can leave the machine, every port is free, and a host
# name missing from /etc/hosts fails without asking any resolver.
set -eu
if [ "$(id -u)" = 0 ]; then flags=-n; else flags=-rn; fi
exec unshare $flags -- sh -c 'ip link set lo up && exec "$@"' isolated "$@"
