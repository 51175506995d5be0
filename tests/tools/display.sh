#!/usr/bin/env bash
# Runs a command with an X display: the one in DISPLAY when set, otherwise a
# private Xvfb for the command's lifetime (xvfb-run picks a free display
# number). Without Xvfb the command runs as it is and reports the missing
# display itself.
set -euo pipefail
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    # -noreset: the server would reset (refusing connections) whenever its
    # last client leaves, which a program opening several connections hits.
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" "$@"
fi
exec "$@"
