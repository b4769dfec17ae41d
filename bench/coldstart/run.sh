#!/usr/bin/env bash
# The program's cold start as a teacher meets it: N runs on a virtual display,
# each with an empty home, from exec to the login window being mapped, with
# the resident memory at that moment and the longest time the main thread
# kept the window from answering while the rest of the program loaded.
#
#   bench/coldstart/run.sh [--runs N] [--login] [--login-delay-ms MS] [--build-dir DIR]
#                          [--program PATH]
#
# Without --login every service address points at a closed loopback port (a
# machine whose network is not up yet). With --login the stand-in service
# runs and every run also signs in as teacher01 through the window, timing
# the Return key to the main window: by default 2 s after the window shows
# (everything loaded), with --login-delay-ms 0 as soon as it shows.
set -euo pipefail
cd "$(dirname "$0")/../.."

runs=8
login=0
login_delay=2000
build_dir=${TALIRO_BUILD_DIR:-build}
program=""
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --login) login=1; shift ;;
    --login-delay-ms) login_delay=$2; shift 2 ;;
    --build-dir) build_dir=$2; shift 2 ;;
    # Another build's program (an earlier commit's, to compare with).
    --program) program=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--login] [--login-delay-ms MS] [--build-dir DIR] [--program PATH]" >&2
       exit 2 ;;
  esac
done

if [ -z "$program" ]; then
  cmake --build "$build_dir" --target TaliroTeacher >/dev/null
  program=$build_dir/src/launch/TaliroTeacher
fi
cmake --build "$build_dir" --target coldstart_probe >/dev/null
probe=$build_dir/bench/coldstart/coldstart_probe

xvfb_pid=""
service_pid=""
env_file=""
data_dir=""
cleanup() {
  if [ -n "$service_pid" ]; then kill "$service_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  if [ -n "$env_file" ]; then rm -f "$env_file"; fi
  if [ -n "$data_dir" ]; then rm -rf "$data_dir"; fi
}
trap cleanup EXIT

. bench/own-display.sh
start_own_display 99

# A port nothing listens on: connections are refused at once.
closed_port() {
  local port=9
  while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done
  echo "$port"
}

if [ "$login" = 1 ]; then
  command -v xdotool >/dev/null || { echo "$0: --login types with xdotool; install it" >&2; exit 1; }
  cmake --build "$build_dir" --target classroom-service >/dev/null
  env_file=$(mktemp)
  data_dir=$(mktemp -d)
  # Free ports of the service's own choosing.
  TALIRO_SIGNALLING_PORT=0 TALIRO_STATISTICS_PORT=0 \
    "$build_dir/tools/classroom-service/classroom-service" --http-port 0 --data-dir "$data_dir" \
    >"$env_file" 2>/dev/null &
  service_pid=$!
  for _ in $(seq 1 100); do
    grep -q '^TALIRO_API_BASE=' "$env_file" 2>/dev/null && break
    sleep 0.1
  done
  set -a
  # shellcheck disable=SC1090
  . "$env_file"
  set +a
  login_args=(--login teacher01 123456 --login-delay-ms "$login_delay")
else
  port=$(closed_port)
  base="http://127.0.0.1:$port/"
  export TALIRO_API_BASE=$base TALIRO_DOWNLOAD_BASE=${base}download/ \
    TALIRO_OSS_ENDPOINT=${base}oss TALIRO_UPLOAD_ENDPOINT=${base}upload \
    TALIRO_IM_ENDPOINT=${base}im TALIRO_WEB_BASE=${base}web/ \
    TALIRO_SIGNALLING_HOST=127.0.0.1 TALIRO_SIGNALLING_PORT=$port TALIRO_STATISTICS_PORT=$port
  unset TALIRO_MEDIA_URL TALIRO_MEDIA_ICE_ADDRESS
  login_args=()
fi
# The web engine refuses to start as root with its sandbox.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
unset QT_QPA_PLATFORM

# One session bus for all runs, as a desktop session has.
dbus-run-session -- "$probe" --runs "$runs" "${login_args[@]}" -- "$program"
