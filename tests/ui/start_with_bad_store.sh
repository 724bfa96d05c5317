#!/usr/bin/env bash
# Bad stored data never stops the start: a corrupt button list, a theme mode
# of the wrong kind, clock choices of the wrong kind, a file that is not JSON
# at all or nests too deep (kept aside, never deleted) and no file at all.
# test-needs: desktop
set -euo pipefail
build=$1
source "$(dirname "$0")/../support/x11.sh"
nightdial="$build/nightdial"
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null || true; }
trap cleanup EXIT

starts() {
  local log=$1
  NIGHTDIAL_LOG=fine NIGHTDIAL_LOG_FILE=$log "$nightdial" &
  pid=$!
  wait_window "$pid" || fail "no window ($2): $(cat "$log")"
  sleep 0.5
  kill -0 "$pid" || fail "the program ended ($2)"
  kill -TERM "$pid"
  wait "$pid" || fail "the program did not stop cleanly ($2)"
  pid=
}

# No store file at all.
fresh_data_dir
starts "$(mktemp)" "no file"

# Values of the wrong kind under known keys, and a button list that is not JSON.
fresh_data_dir
cat > "$NIGHTDIAL_DATA_DIR/prefs.json" <<'JSON'
{"hearthkit_appbar_actions": "[{not json", "hearthkit_theme_mode": 7,
 "nightdial_analog": "yes", "nightdial_desktopClockPlace": 3, "hearthkit.windowWidth": "wide",
 "hearthkit_last_menu_index": "first"}
JSON
starts "$(mktemp)" "wrong kinds"
python3 -c "import json,sys; d=json.load(open(sys.argv[1])); assert d['nightdial_analog']=='yes'" \
  "$NIGHTDIAL_DATA_DIR/prefs.json" || fail "a value of the wrong kind was lost"

# A file that is not JSON: kept aside, and the start goes on with defaults.
fresh_data_dir
printf '{"nightdial_analog": tru' > "$NIGHTDIAL_DATA_DIR/prefs.json"
log=$(mktemp)
starts "$log" "corrupt file"
kept=$(ls "$NIGHTDIAL_DATA_DIR" | grep -c '^prefs.json.corrupt-' || true)
[ "$kept" = 1 ] || fail "the corrupt file was not kept aside: $(ls "$NIGHTDIAL_DATA_DIR")"
grep -q '{"nightdial_analog": tru' "$NIGHTDIAL_DATA_DIR"/prefs.json.corrupt-* || fail "the kept file changed"

# Valid JSON nested 200,000 deep: kept aside, and the start writes a new file.
fresh_data_dir
deep=$(mktemp)
python3 -c 'import sys; n = 200000; sys.stdout.write("{\"deep\":" + "[" * n + "]" * n + "}")' > "$deep"
cp "$deep" "$NIGHTDIAL_DATA_DIR/prefs.json"
starts "$(mktemp)" "deeply nested file"
kept=$(ls "$NIGHTDIAL_DATA_DIR" | grep -c '^prefs.json.corrupt-' || true)
[ "$kept" = 1 ] || fail "the deeply nested file was not kept aside: $(ls "$NIGHTDIAL_DATA_DIR")"
cmp -s "$deep" "$NIGHTDIAL_DATA_DIR"/prefs.json.corrupt-* || fail "the kept deeply nested file changed"
python3 -c "import json,sys; d=json.load(open(sys.argv[1])); assert 'deep' not in d and d" \
  "$NIGHTDIAL_DATA_DIR/prefs.json" || fail "no new preferences file was written"
echo ok
