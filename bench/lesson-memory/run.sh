#!/usr/bin/env bash
# The client's memory over a long lesson, as a teacher spends one: the real
# program against the stand-in on a virtual display of its own, signed in as
# teacher01, in the day's first lesson with its students' video on (when the
# media network can be made: root and unshare), a stroke drawn on the board
# every few seconds and a student turning a slide a minute; then it leaves,
# waits a minute and teaches a second lesson of the same length.
#
#   bench/lesson-memory/run.sh [--minutes N] [--stroke-every-s S] [--slide-every-s S]
#                              [--build-dir DIR] [--program PATH] [--heaptrack FILE]
#                              [--smaps DIR]
#
# The client's PSS (/proc/PID/smaps_rollup) and its anonymous part are
# sampled every minute and at each step; the end prints the figures a long
# lesson is judged by: growth from the 5th minute to the end of the first
# lesson, the level after leaving against the level before entering, and
# what the second lesson cost against the first. It leaves as a teacher
# does: the close dot, then 确定 on the prompt a lesson not yet over shows. Default length 30 minutes a lesson; use 5-8 to look.
# With --heaptrack the client runs under heaptrack, its record in FILE; with
# --smaps each figure's /proc/PID/smaps is kept in DIR, to see which mappings
# grew (heap, thread stacks, shared memory of the display, ...).
set -euo pipefail
cd "$(dirname "$0")/../.."
given=("$@")

minutes=30
stroke_every=3
slide_every=60
build_dir=${TALIRO_BUILD_DIR:-build}
program=""
heaptrack_file=""
smaps_dir=""
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) minutes=$2; shift 2 ;;
    --stroke-every-s) stroke_every=$2; shift 2 ;;
    --slide-every-s) slide_every=$2; shift 2 ;;
    --build-dir) build_dir=$2; shift 2 ;;
    # Another build's program (an earlier commit's, to compare with); with
    # it nothing is built, and the stand-in is the one beside it if there is one.
    --program) program=$2; shift 2 ;;
    --heaptrack) heaptrack_file=$(realpath -m "$2"); shift 2 ;;
    --smaps) smaps_dir=$(realpath -m "$2"); mkdir -p "$smaps_dir"; shift 2 ;;
    *) echo "usage: $0 [--minutes N] [--stroke-every-s S] [--slide-every-s S]" \
         "[--build-dir DIR] [--program PATH] [--heaptrack FILE] [--smaps DIR]" >&2
       exit 2 ;;
  esac
done
for tool in xdotool Xvfb; do
  command -v "$tool" >/dev/null || { echo "$0: needs $tool" >&2; exit 1; }
done

if [ -z "${LESSON_MEMORY_IN_NETNS:-}" ]; then
  if [ -z "$program" ]; then
    cmake --build "$build_dir" --parallel 2 --target TaliroTeacher classroom-service >/dev/null
    program=$build_dir/src/launch/TaliroTeacher
  fi
  program=$(realpath "$program")
  # The students' video needs the media network scripts/run makes: a private
  # network namespace whose jv0 carries 127.0.0.2.
  if [ "$(id -u)" -eq 0 ] && unshare -n true 2>/dev/null; then
    export LESSON_MEMORY_IN_NETNS=1
    exec unshare -n -- "$0" "${given[@]}" --program "$program"
  fi
  echo "lesson-memory: no private network namespace: lessons without students' video" >&2
fi
media_args=()
if [ -n "${LESSON_MEMORY_IN_NETNS:-}" ]; then
  ip link set lo up
  ip link add jv0 type veth peer name jv1
  ip addr add 127.0.0.2/32 dev jv0
  ip link set jv0 up
  ip link set jv1 up
  echo 1 >/proc/sys/net/ipv6/conf/jv0/disable_ipv6 2>/dev/null || true
  case "${DBUS_SESSION_BUS_ADDRESS:-}" in *abstract=*) unset DBUS_SESSION_BUS_ADDRESS ;; esac
  media_args=(--media)
fi

scratch=$(mktemp -d)
xvfb_pid=""
service_pid=""
client_pid=""
cleanup() {
  if [ -n "$client_pid" ]; then kill -TERM -- "-$client_pid" 2>/dev/null || true; fi
  if [ -n "$service_pid" ]; then kill "$service_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

. bench/own-display.sh
start_own_display 120

export TALIRO_MEDIA_TEST_DEVICES=1 TALIRO_SIGNALLING_PORT=0 TALIRO_STATISTICS_PORT=0
service=$build_dir/tools/classroom-service/classroom-service
if [ -x "$(dirname "$program")/classroom-service" ]; then service=$(dirname "$program")/classroom-service; fi
"$service" --http-port 0 --data-dir "$scratch/standin" \
  --board-seed-strokes 400 --seat-students --deck-student \
  --deck-step-ms "$((slide_every * 1000))" "${media_args[@]}" >"$scratch/env" 2>"$scratch/service.log" &
service_pid=$!
for _ in $(seq 1 200); do
  grep -q '^TALIRO_API_BASE=' "$scratch/env" 2>/dev/null && break
  kill -0 "$service_pid" 2>/dev/null || break
  sleep 0.1
done
grep -q '^TALIRO_API_BASE=' "$scratch/env" || { echo "$0: the stand-in did not start" >&2; exit 1; }
set -a
# shellcheck disable=SC1090
. "$scratch/env"
set +a
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
unset QT_QPA_PLATFORM
export XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache XDG_DATA_HOME=$scratch/data
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 0700 "$XDG_RUNTIME_DIR"

wrap=()
if [ -n "$heaptrack_file" ]; then wrap=(heaptrack -o "$heaptrack_file"); fi
setsid dbus-run-session -- "${wrap[@]}" "$program" >"$scratch/client.log" 2>&1 &
client_pid=$!

# The client itself, under the session bus, in this run's own session (other
# runs of the same program may be going on beside it).
client=""
for _ in $(seq 1 200); do
  session=$(ps -o sid= -p "$client_pid" | tr -d ' ')
  client=$(pgrep -n -s "${session:-$client_pid}" -f -x "$program" || true)
  [ -n "$client" ] && break
  sleep 0.1
done
[ -n "$client" ] || { echo "$0: the client did not start" >&2; exit 1; }

pss_mb() { awk '/^Pss:/ { printf "%.1f", $2 / 1024 }' "/proc/$client/smaps_rollup"; }
# The client's own memory: the part of PSS that is not file pages, which
# also moves when other programs on the machine map the same libraries.
anon_mb() { awk '/^Pss_Anon:/ { printf "%.1f", $2 / 1024 }' "/proc/$client/smaps_rollup"; }
# Waits until a window with this name is shown; prints its id.
wait_window() {
  local id=""
  for _ in $(seq 1 "${2:-600}"); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "$0: no window named $1" >&2
  return 1
}
# A point of a window, as fractions of its size, in screen coordinates.
at() {
  local x y w h
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  x=$X; y=$Y; w=$WIDTH; h=$HEIGHT
  echo "$(awk -v a="$x" -v b="$w" -v f="$2" 'BEGIN { printf "%d", a + b * f }')" \
    "$(awk -v a="$y" -v b="$h" -v f="$3" 'BEGIN { printf "%d", a + b * f }')"
}
click() {
  # shellcheck disable=SC2046
  xdotool mousemove --sync $(at "$1" "$2" "$3") click 1
}

LOGIN_WINDOW_NAME=TaliroTeacher
# Where the schedule's first lesson's entry button, the board and the classroom's
# close button lie, as fractions of their windows (1022x670 main window, no window manager).
ENTER_X=0.909 ENTER_Y=0.437 BOARD_X=0.3 BOARD_Y=0.4
# The close dot (12 px at 12,9) and the leave prompt's 确定 (80x30 at 230,160
# of its 360x240 window), in pixels from their windows' corners.
CLOSE_DX=18 CLOSE_DY=15 PROMPT_W=360 PROMPT_H=240 PROMPT_SURE_DX=270 PROMPT_SURE_DY=175
DEVICE_ENTER_X=0.499 DEVICE_ENTER_Y=0.784
login=$(wait_window "^$LOGIN_WINDOW_NAME\$")
# A stroke on the board: a short wave, each a little lower than the last.
# The classroom's window as shown now (the device check's window goes away).
room_window() { xdotool search --onlyvisible --name "^LiveRoomWindow\$" 2>/dev/null | tail -1; }
draw_stroke() {
  local x0 y0 x y i room
  room=$(room_window)
  [ -n "$room" ] || return 0
  read -r x0 y0 < <(at "$room" "$BOARD_X" "$BOARD_Y" 2>/dev/null) || return 0
  y0=$((y0 + ($2 % 20) * 12))
  # A move to where the pointer already is never ends with --sync: each
  # step is given a few seconds.
  timeout 5 xdotool mousemove --sync "$x0" "$y0" mousedown 1 || true
  for i in $(seq 1 12); do
    x=$((x0 + i * 20)); y=$((y0 + (i % 2) * 15))
    timeout 5 xdotool mousemove --sync "$x" "$y" || true
  done
  xdotool mouseup 1
}
# A window of this program of exactly this size, shown now; prints its id.
window_sized() {
  local id geometry
  for id in $(xdotool search --onlyvisible --class "^$LOGIN_WINDOW_NAME\$" 2>/dev/null); do
    geometry=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null || true)
    case "$geometry" in
      *"WIDTH=$1"*"HEIGHT=$2"*) echo "$id"; return 0 ;;
    esac
  done
  return 1
}
# Leaves as a teacher does: the red close dot at the classroom's top left;
# before the lesson's planned end the program asks first ("离开课室"), and
# its 确定 leaves.
leave_room() {
  local room prompt="" x y
  room=$(room_window)
  [ -n "$room" ] || { echo "$0: no classroom to leave" >&2; return 1; }
  eval "$(xdotool getwindowgeometry --shell "$room" | grep -E '^(X|Y)=')"
  xdotool mousemove --sync "$((X + CLOSE_DX))" "$((Y + CLOSE_DY))" click 1
  for _ in $(seq 1 100); do
    [ -n "$(room_window)" ] || return 0
    prompt=$(window_sized "$PROMPT_W" "$PROMPT_H" || true)
    [ -n "$prompt" ] && break
    sleep 0.1
  done
  if [ -n "$prompt" ]; then
    eval "$(xdotool getwindowgeometry --shell "$prompt" | grep -E '^(X|Y)=')"
    x=$((X + PROMPT_SURE_DX)) y=$((Y + PROMPT_SURE_DY))
    xdotool mousemove --sync "$x" "$y" click 1
  fi
  for _ in $(seq 1 300); do
    [ -n "$(room_window)" ] || return 0
    sleep 0.1
  done
  echo "$0: the classroom did not close" >&2
  return 1
}

# The figures, one line each, also kept for the summary.
samples=$scratch/samples
note() {
  local mb anon
  mb=$(pss_mb)
  anon=$(anon_mb)
  printf '%-14s %6ss  PSS %8s MB  anon %8s MB\n' "$1" "$(( $(date +%s) - started ))" "$mb" "$anon"
  echo "$1 $mb $anon" >>"$samples"
  if [ -n "$smaps_dir" ]; then cp "/proc/$client/smaps" "$smaps_dir/$1.smaps" 2>/dev/null || true; fi
}
started=$(date +%s)

# Signs in as a teacher types it.
xdotool windowactivate --sync "$login" 2>/dev/null || xdotool windowfocus --sync "$login"
xdotool key --clearmodifiers shift+Tab
xdotool type --delay 0 teacher01
xdotool key Tab
xdotool type --delay 0 123456
xdotool key Return
# The login window becomes the main window: wait for its size to change.
main=""
for _ in $(seq 1 600); do
  sleep 0.1
  w=$(xdotool search --onlyvisible --name "^$LOGIN_WINDOW_NAME\$" 2>/dev/null | tail -1 || true)
  [ -n "$w" ] || continue
  width=$(xdotool getwindowgeometry --shell "$w" | awk -F= '$1 == "WIDTH" { print $2 }')
  if [ "${width:-0}" -ge 1000 ]; then main=$w; break; fi
done
[ -n "$main" ] || { echo "$0: the main window did not show" >&2; exit 1; }
# Let the schedule and the subsystems load before the first figure.
sleep 20
note signed-in

# One lesson: enter, a stroke every stroke_every seconds (the student turns
# the slides), a figure each minute, leave.
lesson() {
  local name=$1 room end next_minute minute=0 stroke=0
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  note "$name-before"
  click "$main" "$ENTER_X" "$ENTER_Y"
  room=$(wait_window "^LiveRoomWindow\$" 1200)
  # The device check shows first: enter from it once it has looked.
  sleep 8
  click "$room" "$DEVICE_ENTER_X" "$DEVICE_ENTER_Y"
  sleep 5
  note "$name-in"
  end=$(( $(date +%s) + minutes * 60 ))
  next_minute=$(( $(date +%s) + 60 ))
  while [ "$(date +%s)" -lt "$end" ]; do
    draw_stroke "$room" "$stroke"
    stroke=$((stroke + 1))
    if [ "$(date +%s)" -ge "$next_minute" ]; then
      minute=$((minute + 1))
      note "$name-m$minute"
      next_minute=$((next_minute + 60))
    fi
    sleep "$stroke_every"
  done
  leave_room
  # What a left classroom gives back is given by the next minute.
  sleep 60
  note "$name-after"
}

lesson first
lesson second

# The figures the goal is stated in, for PSS (column 2) and its anonymous
# part (column 3).
summary() {
  local col=$1 label=$2
  awk -v col="$col" -v label="$label" -v minutes="$minutes" '
    { v[$1] = $col }
    $1 ~ /^first-m/ { last1 = $col }
    $1 ~ /^second-m/ { last2 = $col }
    END {
      m5 = ("first-m5" in v) ? v["first-m5"] : v["first-in"]
      printf "\n%s, lessons of %d min:\n", label, minutes
      printf "  first lesson, minute %s to its end:        %+7.1f MB\n", \
        (("first-m5" in v) ? "5" : "0"), last1 - m5
      printf "  after leaving the first vs before entering:  %+7.1f MB\n", v["first-after"] - v["first-before"]
      printf "  after leaving the second vs before the first: %+7.1f MB\n", v["second-after"] - v["first-before"]
      printf "  lesson cost (after - before), first / second: %+7.1f / %+7.1f MB\n", v["first-after"] - v["first-before"], v["second-after"] - v["second-before"]
      printf "  end of each lesson vs its entry:              %+7.1f / %+7.1f MB\n", last1 - v["first-in"], last2 - v["second-in"]
    }' "$samples"
}
echo
echo "stroke every $stroke_every s, slide every $slide_every s"
summary 2 PSS
summary 3 "PSS, anonymous part"
