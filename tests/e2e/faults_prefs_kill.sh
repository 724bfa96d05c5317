#!/usr/bin/env bash
# The real program killed with SIGKILL while it writes its preferences: real
# pointer clicks on the theme toggle make it store the theme mode again and
# again, and prefs.json carries a large member the app does not know (written
# back on every store), so a write lasts a while. Half the kills come at a
# random moment, half are aimed inside a write, just after its temporary
# file appears. After every kill the file must be the state before or after one of
# the stores: a JSON object, the large member intact, the theme mode unset
# or one of its three values; and the next start must read it.
#   faults_prefs_kill.sh <build dir> [kills]   (NIGHTDIAL_FAULT_KILLS too; 20 by
# default, which suits CI: a long run takes 200 or more)
# test-needs: desktop
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
kills=${2:-${NIGHTDIAL_FAULT_KILLS:-20}}

if [ -z "${NIGHTDIAL_FAULTS_INNER:-}" ]; then
  exec env NIGHTDIAL_FAULTS_INNER=1 dbus-run-session -- bash "$0" "$@"
fi
source "$here/../support/x11.sh"

work=$(mktemp -d)
pid=
pids=()
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# The accessibility bus, to find the toggle once.
start_accessibility_bus

export NIGHTDIAL_DATA_DIR="$work/data"
mkdir -m 700 "$NIGHTDIAL_DATA_DIR"
prefs="$NIGHTDIAL_DATA_DIR/prefs.json"
# Two megabytes of a member of no owner of ours: every store writes it back.
python3 - "$prefs" <<'PY'
import json, sys
json.dump({"faults_padding": "".join(chr(97 + i % 26) for i in range(2_000_000))}, open(sys.argv[1], "w"),
          separators=(",", ":"))
PY

check() {
  python3 - "$prefs" "$1" <<'PY'
import json, sys
path, round_ = sys.argv[1], sys.argv[2]
try:
    data = json.load(open(path))
except FileNotFoundError:
    sys.exit("kill %s: prefs.json is gone" % round_)
except ValueError as e:
    sys.exit("kill %s: prefs.json is torn: %s" % (round_, e))
if not isinstance(data, dict):
    sys.exit("kill %s: prefs.json is not an object" % round_)
pad = data.get("faults_padding")
if pad != "".join(chr(97 + i % 26) for i in range(2_000_000)):
    sys.exit("kill %s: the large member changed" % round_)
mode = data.get("hearthkit_theme_mode")
if mode is not None and mode not in ("light", "dark", "system"):
    sys.exit("kill %s: theme mode %r" % (round_, mode))
print(mode)
PY
}

# Where the toggle is, from a first start (every start places the window
# alike under the window manager).
"$build/nightdial" >"$work/first.out" 2>&1 &
pid=$!
wait_window "$pid" || fail "no window"
read -r x y < <(/usr/bin/python3 "$here/faults/theme_toggle_at.py" "$pid") || fail "theme toggle not found"
xdotool mousemove --sync "$x" "$y" click 1
wait_for 10 sh -c "grep -q hearthkit_theme_mode '$prefs'" || fail "a click on the toggle stored no theme mode"
kill -TERM "$pid"; wait "$pid" || true; pid=
export NO_AT_BRIDGE=1

modes=()
seen_inside=0
aimed_inside=0
leftovers=0
for ((round = 1; round <= kills; round++)); do
  "$build/nightdial" >"$work/run.out" 2>&1 &
  pid=$!
  wait_window "$pid" || { cat "$work/run.out" >&2; fail "kill $round: no window"; }
  sleep 0.2
  # Clicks about 70 ms apart, each a store; the pointer leaves and comes
  # back between them, as the toggle is rebuilt under it. The kill lands
  # 0-1000 ms into them.
  (for _ in $(seq 30); do xdotool mousemove "$x" $((y + 60)) mousemove "$x" "$y" click 1; sleep 0.05; done) &
  clicker=$!
  if ((round % 2)); then
    # Odd rounds: a moment picked at random.
    sleep "0.$(printf '%03d' $((RANDOM % 1000)))"
    [ -n "$(ls "$NIGHTDIAL_DATA_DIR" | grep -v '^prefs.json$' || true)" ] && seen_inside=$((seen_inside + 1))
    kill -KILL "$pid"
  else
    # Even rounds: aimed inside a write, 0-3 ms after its temporary file
    # appears, where a write that was not atomic would be torn.
    where=$(python3 "$here/faults/kill_inside_write.py" "$pid" "$NIGHTDIAL_DATA_DIR" prefs.json.tmp- 3000 5)
    [ "$where" = inside ] && aimed_inside=$((aimed_inside + 1))
  fi
  wait "$pid" 2>/dev/null || true
  pid=
  kill "$clicker" 2>/dev/null || true
  wait "$clicker" 2>/dev/null || true
  modes+=("$(check "$round")") || exit 1
  # A killed write may leave its temporary file; the program's first write
  # removes those once they are old, which a run this short never sees.
  left=$(ls "$NIGHTDIAL_DATA_DIR" | grep -c '^prefs.json.tmp-' || true)
  leftovers=$((leftovers + left))
  rm -f "$NIGHTDIAL_DATA_DIR"/prefs.json.tmp-*
done
corrupt=$(ls "$NIGHTDIAL_DATA_DIR" | grep -c corrupt || true)
[ "$corrupt" = 0 ] || fail "the program set $corrupt files aside as corrupt"

# The last state starts: the program reads it and stores on from it.
"$build/nightdial" >"$work/last.out" 2>&1 &
pid=$!
wait_window "$pid" || fail "no window after the kills"
kill -TERM "$pid"; wait "$pid" || true; pid=
check final >/dev/null
# The aimed kills must have hit writes, or this run proved nothing.
((kills < 10 || aimed_inside > 0)) || fail "no aimed kill landed inside a write"
echo "$kills kills: $((kills - kills / 2)) at random moments (a temporary file present at $seen_inside of them)," \
  "$((kills / 2)) aimed inside a write ($aimed_inside landed there); $leftovers temporary files left behind;" \
  "modes after the kills:" \
  "$(printf '%s\n' "${modes[@]}" | sort | uniq -c | tr '\n' ' ')"
