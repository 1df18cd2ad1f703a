#!/bin/sh
# Starts kiv on a virtual X display with a data folder of its own, types nothing, and saves what
# the display shows after a few seconds: scripts/screenshot.sh [OUTPUT.png] [BUILD_DIR]
set -eu
out=${1:-kiv-screenshot.png}
build=${2:-build}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME=$home XDG_RUNTIME_DIR=$home LOCALAPPDATA= APPDATA= \
  xvfb-run -a -s "-screen 0 1400x860x24" sh -c "
    \"$build/runner/kiv\" & kiv=\$!
    sleep ${KIV_SCREENSHOT_WAIT:-4}
    \"$build/runner/grab_screen\" \"$out\"
    kill \$kiv"
echo "saved $out"
