# Sourced by the whole-program benches: starts a virtual display of their
# own, the first free one from $1 on, so nothing else drawing there skews
# the runs. Sets DISPLAY and xvfb_pid (the caller's cleanup ends it).
start_own_display() {
  local display=$1
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
  done
  Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.05
  done
  export DISPLAY=":$display"
}
