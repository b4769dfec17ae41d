#!/bin/sh
# Runs a test program on a private Xvfb display, where no compositing manager
# runs: 800x600, or with --two-monitors a 1600x600 display split into two
# monitors (Left 0..799, Right 800..1599), or with --two-sizes a 2000x900
# display split into two monitors of different sizes (Left 800x600 at 0,0,
# the primary one; Right 1200x900 at 800,0). Exits 77 (skipped) with the
# reason when the display cannot be made, and never waits longer than four
# minutes.
split=
display=1600x600
left=800/200x600/150+0+0
right=800/200x600/150+800+0
case "$1" in
--two-monitors)
  split=1
  shift
  ;;
--two-sizes)
  split=1
  display=2000x900
  right=1200/300x900/225+800+0
  shift
  ;;
esac
program="$1"
for tool in xvfb-run Xvfb xauth xrandr timeout; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (scripts/setup installs it)"
    exit 77
  fi
done
if ! timeout -k 5 30 xvfb-run -a true >/dev/null 2>&1; then
  echo "SKIP: Xvfb does not start here"
  exit 77
fi
if [ -z "$split" ]; then
  exec timeout -k 10 200 xvfb-run -a -s "-screen 0 800x600x24" \
    env QT_QPA_PLATFORM=xcb "$program"
fi
# -noreset: the server keeps the monitors when xrandr disconnects.
exec timeout -k 10 200 xvfb-run -a -s "-noreset -screen 0 ${display}x24" sh -c '
  if ! xrandr --setmonitor Left "$1" screen >/dev/null 2>&1 ||
     ! xrandr --setmonitor Right "$2" none >/dev/null 2>&1; then
    echo "SKIP: the display cannot be split into two monitors"
    exit 77
  fi
  QT_QPA_PLATFORM=xcb exec "$0"' "$program" "$left" "$right"
