#!/usr/bin/env bash
# scripts/run re-runs itself inside a private network namespace. Run a copy of
# it whose setup, cmake, unshare, ip and id only note their calls (a root user
# with namespaces), with a stand-in service and a client that exits at once,
# and count how often it installed and built.
set -euo pipefail
root="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log="$work/calls"
: >"$log"

mkdir -p "$work/tree/scripts" "$work/bin" "$work/build/tools/classroom-service" \
  "$work/build/src/launch" "$work/runtime"
cp "$root/scripts/run" "$work/tree/scripts/run"
cat >"$work/tree/scripts/setup" <<STUB
#!/usr/bin/env bash
echo setup >>"$log"
STUB
stub() { # name, body
  printf '#!/usr/bin/env bash\n%s\n' "$2" >"$work/bin/$1"
  chmod +x "$work/bin/$1"
}
stub cmake "echo \"cmake \$*\" >>\"$log\""
stub id 'if [ "${1:-}" = "-u" ]; then echo 0; else /usr/bin/id "$@"; fi'
stub ip 'exit 0'
# "unshare -n true" answers that namespaces work; "unshare -n -- prog args"
# runs prog as the namespace would.
stub unshare "echo \"unshare \$*\" >>\"$log\"
shift
if [ \"\${1:-}\" = \"--\" ]; then shift; exec \"\$@\"; fi
exec \"\$@\""
cat >"$work/build/tools/classroom-service/classroom-service" <<'STUB'
#!/usr/bin/env bash
echo TALIRO_API_BASE=http://127.0.0.1:1/
exec sleep 30
STUB
printf '#!/usr/bin/env bash\nexit 0\n' >"$work/build/src/launch/TaliroTeacher"
chmod +x "$work/tree/scripts/run" "$work/tree/scripts/setup" \
  "$work/build/tools/classroom-service/classroom-service" "$work/build/src/launch/TaliroTeacher"

env -u TALIRO_RUN_IN_MEDIA_NETNS -u TALIRO_RUN_PREPARED PATH="$work/bin:$PATH" \
  TALIRO_BUILD_DIR="$work/build" TALIRO_STANDIN_DATA_DIR="$work/data" \
  DISPLAY=:0 DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent XDG_RUNTIME_DIR="$work/runtime" \
  timeout 60 "$work/tree/scripts/run" >"$work/out" 2>&1 || {
  echo "scripts/run failed:"
  cat "$work/out"
  exit 1
}

setups=$(grep -c '^setup$' "$log" || true)
builds=$(grep -c '^cmake --build' "$log" || true)
namespaces=$(grep -c '^unshare -n --' "$log" || true)
echo "setup $setups, build $builds, namespace passes $namespaces"
cat "$log"
[ "$namespaces" -eq 1 ] || { echo "FAIL: the script did not re-run itself in a namespace"; exit 1; }
[ "$setups" -eq 1 ] || { echo "FAIL: installed $setups times"; exit 1; }
[ "$builds" -eq 1 ] || { echo "FAIL: built $builds times"; exit 1; }
