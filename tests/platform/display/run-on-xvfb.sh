#!/bin/sh
# Runs the display tests on a private Xvfb display, where no compositing
# manager runs. Exits 77 (skipped) with the reason when the display cannot be
# made, and never waits longer than a minute and a half.
program="$1"
for tool in xvfb-run Xvfb xauth timeout; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (scripts/setup installs it)"
    exit 77
  fi
done
if ! timeout -k 5 30 xvfb-run -a true >/dev/null 2>&1; then
  echo "SKIP: Xvfb does not start here"
  exit 77
fi
exec timeout -k 10 80 xvfb-run -a -s "-screen 0 800x600x24" \
  env QT_QPA_PLATFORM=xcb "$program"
