#!/bin/sh
# Starts kiv on a virtual X display with a data folder of its own, types nothing, and saves what
# the display shows after a few seconds: scripts/screenshot.sh [OUTPUT.png] [BUILD_DIR]
# KIV_SCREENSHOT_SETUP, when set, is a command run first with HOME set to that fresh folder (to place
# sheets or settings in the data folder); KIV_SCREENSHOT_ARGS are handed to kiv. KIV_SCREENSHOT_COMMAND
# names a command of the command palette that kiv runs once the window shows its first results (kiv's
# option --run-command): the palette command's title in lower case with its words joined by "-", such
# as "settings", "guide", "welcome-tour", "find-and-replace" or "open-plot-of-current-line" (the viewer
# or 3-D studio of the plot on the caret's line: let the setup write a sheet whose line is a plot).
# KIV_SCREENSHOT_WAIT is how many seconds pass before the grab (4).
set -eu
out=${1:-kiv-screenshot.png}
build=${2:-build}
[ -x "$build/runner/grab_screen" ] || cmake --build "$build" --target grab_screen >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# The welcome tour counts as seen, so it does not cover every screenshot
# (KIV_SCREENSHOT_COMMAND=welcome-tour shows it).
mkdir -p "$home/.kiv" && printf '{"tourVersion":1}' >"$home/.kiv/onboarding.json"
if [ -n "${KIV_SCREENSHOT_SETUP:-}" ]; then
  HOME=$home sh -c "$KIV_SCREENSHOT_SETUP"
fi
command_option=
if [ -n "${KIV_SCREENSHOT_COMMAND:-}" ]; then
  command_option="--run-command=$KIV_SCREENSHOT_COMMAND"
fi
HOME=$home XDG_RUNTIME_DIR=$home LOCALAPPDATA= APPDATA= \
  xvfb-run -a -s "-screen 0 1400x860x24" sh -c "
    \"$build/runner/kiv\" ${KIV_SCREENSHOT_ARGS:-} \${0:+\"\$0\"} & kiv=\$!
    sleep ${KIV_SCREENSHOT_WAIT:-4}
    \"$build/runner/grab_screen\" \"$out\"
    kill \$kiv" "$command_option"
echo "saved $out"
