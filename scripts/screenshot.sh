#!/bin/sh
# Starts kiv on a virtual X display with a data folder of its own, types nothing, and saves what
# the display shows after a few seconds: scripts/screenshot.sh [OUTPUT.png] [BUILD_DIR]
# KIV_SCREENSHOT_SETUP, when set, is a command run first with HOME set to that fresh folder (to place
# sheets or settings in the data folder); KIV_SCREENSHOT_ARGS are handed to kiv. With
# KIV_SCREENSHOT_PLOT_VIEWER=1 the viewer of the first 2-D plot in the results opens by itself.
set -eu
out=${1:-kiv-screenshot.png}
build=${2:-build}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# The welcome tour counts as seen, so it does not cover every screenshot
# (KIV_OPEN_AT_START=welcome_tour shows it).
mkdir -p "$home/.kiv" && printf '{"tourVersion":1}' >"$home/.kiv/onboarding.json"
if [ -n "${KIV_SCREENSHOT_SETUP:-}" ]; then
  HOME=$home sh -c "$KIV_SCREENSHOT_SETUP"
fi
HOME=$home XDG_RUNTIME_DIR=$home LOCALAPPDATA= APPDATA= \
  xvfb-run -a -s "-screen 0 1400x860x24" sh -c "
    \"$build/runner/kiv\" ${KIV_SCREENSHOT_ARGS:-} & kiv=\$!
    sleep ${KIV_SCREENSHOT_WAIT:-4}
    \"$build/runner/grab_screen\" \"$out\"
    kill \$kiv"
echo "saved $out"
