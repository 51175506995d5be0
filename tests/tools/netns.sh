#!/usr/bin/env bash
# Runs a command in a private network namespace with only the loopback
# device up, so that tests may use fixed ports. Without root (or without
# unshare) the command runs in the normal namespace. Inside the private
# namespace RUZO_NETNS=1 is set, so tests may change its firewall.
set -euo pipefail
if [ "$(id -u)" -eq 0 ] && command -v unshare >/dev/null && command -v ip >/dev/null \
   && unshare -n true 2>/dev/null; then
    exec unshare -n -- bash -c 'ip link set lo up && export RUZO_NETNS=1 && exec "$@"' netns "$@"
fi
exec "$@"
