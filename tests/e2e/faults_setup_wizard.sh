#!/usr/bin/env bash
# The real program's set-up wizard against a Pod that misbehaves: the
# Community Solid Server behind a front on loopback
# (faults/hostile_pod_proxy.py) that passes the login through and, on
# request of the test, answers every request under the user's Pod with 500,
# resets its connection, or never answers. The real gnome-keyring in a D-Bus
# session of its own; controls pressed by accessible name with real events.
#   1. a real login brings up the set-up wizard for the new Pod;
#   2. for each of the three faults the wizard is submitted: "Setup failed:
#      ..." shows within the request time limit (and a margin), the program
#      lives, the fault was met, and the wizard takes the next submit;
#      last, a set-up that fails part way (its folders made, its first key
#      file refused);
#   3. with the Pod answering again the wizard's submit sets the Pod up:
#      "Logged In", the security key in the keyring, the key files on disk,
#      and no folder or file made twice (the server names a second one
#      after a random UUID).
#   faults_setup_wizard.sh <build dir>
# test-needs: desktop
# test-processors: 2
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${NIGHTDIAL_SETUP_WIZARD_INNER:-}" ]; then
  exec env NIGHTDIAL_SETUP_WIZARD_INNER=1 dbus-run-session -- bash "$0" "$build"
fi
source "$here/common/real_program.sh"

e2e_work_folder
trap cleanup EXIT
e2e_keyring_password unlocked

# The front first, passing everything on: the server gives itself the
# front's address, so that the login, the issuer and the Pod are all
# reached through it.
front_port=$(free_port)
solid_port=$(free_port)
solid_base_url="http://localhost:$front_port/"
fault="$work/fault"
front_log="$work/front.log"
: >"$front_log"
"$python" "$here/faults/hostile_pod_proxy.py" "$front_port" "$solid_port" /alice/ "$fault" "$front_log" &
pids+=($!)
source "$here/faults/server_on_disk.sh" "$work/solid"
solid=$NIGHTDIAL_E2E_SOLID_URL
[ "$solid" = "$solid_base_url" ] || fail "the server is not behind the front"
e2e_webid_server "$NIGHTDIAL_E2E_ALICE_WEBID"
security_key="Nightdial e2e key $(node -e "console.log(require('node:crypto').randomBytes(9).toString('base64url'))")"
if [ -n "${NIGHTDIAL_E2E_SECRETS_FILE:-}" ]; then
  printf '%s\n' "$keyring_password" "$NIGHTDIAL_E2E_ALICE_PASSWORD" "$NIGHTDIAL_E2E_BOB_PASSWORD" "$security_key" \
    >>"$NIGHTDIAL_E2E_SECRETS_FILE"
fi

serve_client_id_document "$python" "$work"

# Every address of the app at loopback; a short request time limit, so
# that a Pod that never answers is given up on soon.
limit=5
export_loopback_addresses "$solid"
export NIGHTDIAL_RESOLVERS="127.0.0.1:$docs_port,127.0.0.1:$docs_port"
export NIGHTDIAL_LOGIN_TIMEOUT=60 NIGHTDIAL_HTTP_TIMEOUT=$limit
export NIGHTDIAL_BROWSER="$build/tests/nightdial-test-browser"
e2e_test_browser_account "$NIGHTDIAL_E2E_ALICE_EMAIL" "$NIGHTDIAL_E2E_ALICE_PASSWORD" "$NIGHTDIAL_E2E_ALICE_WEBID"
e2e_program_files

start_accessibility_bus

show_logs() {
  echo "--- app log" >&2; tail -n 80 "$NIGHTDIAL_LOG_FILE" >&2 2>/dev/null || true
  echo "--- app output" >&2; cat "$work/app.out" >&2 2>/dev/null || true
  echo "--- browser calls" >&2; cat "$NIGHTDIAL_TEST_BROWSER_LOG"* >&2 2>/dev/null || true
  echo "--- front" >&2; tail -n 60 "$front_log" >&2
  echo "--- Solid server log" >&2; tail -n 50 "$work/solid/solid-server.log" >&2
}
trap 'status=$?; [ $status -ne 0 ] && show_logs; cleanup; exit $status' EXIT

start_app
alive() { kill -0 "$pid" 2>/dev/null || fail "the program ended ($1)"; }
keyring_names() {
  # secret-tool writes the attributes of what it found to standard error.
  secret-tool search --all xdg:schema com.fenwright.nightdial 2>&1 >/dev/null |
    sed -n 's/^attribute\.key = //p' | sort -u
}
# at <name>: a screenshot of what the user sees, kept in NIGHTDIAL_E2E_SHOTS
# when that names a folder.
at() { [ -z "${NIGHTDIAL_E2E_SHOTS:-}" ] || import -window root "$NIGHTDIAL_E2E_SHOTS/$1.png" 2>/dev/null || true; }
now_ms() { date +%s%3N; }

# 1. A real login of a Pod without the app's folders: the wizard.
drive showing "Not Logged In" click "Not Logged In" click "Login" \
  showing "Personal Online Datastore Setup Wizard" field "SECURITY KEY" type "$security_key" key Return \
  type "$security_key"
grep -q "^pass GET /alice/" "$front_log" || fail "the login did not reach the Pod through the front"

# 2. Each fault on every request under the Pod. Each submit is the Return
# in the retyped key's field, which keeps the keyboard focus through a
# failed set-up (the SUBMIT button is below the fold of the small window).
for mode in 500 reset stall put500; do
  printf '%s\n' "$mode" >"$fault"
  met_before=$(grep -c "^$mode " "$front_log" || true)
  started=$(now_ms)
  message=$(drive key Return text "Setup failed: ")
  took=$(($(now_ms) - started))
  at "setup-failed-$mode"
  echo "$mode: \"$message\" after $took ms"
  alive "after the set-up met $mode"
  [ "$(grep -c "^$mode " "$front_log" || true)" -gt "$met_before" ] || fail "$mode: no request met the fault"
  # The request time limit, and a margin for a loaded machine.
  [ "$took" -le $(((limit + 15) * 1000)) ] || fail "$mode: \"Setup failed\" took $took ms"
  # The wizard stays for another try, its busy dialog closed.
  drive showing "Personal Online Datastore Setup Wizard" showing "RETYPE SECURITY KEY" gone "Creating resources..."
  ! keyring_names | grep -qx -- _solid_security_key || fail "$mode: a security key was stored by a failed set-up"
  # Gone before the next submit, so that the next message is the next one.
  drive lacking "Setup failed: "
done

# 3. The Pod answers again: the wizard sets it up.
printf 'pass\n' >"$fault"
drive key Return showing "Logged In" containing "$webid_server"
alive "after the set-up"
keyring_names | grep -x -- _gatekeep_data >/dev/null || fail "the login is not in the keyring"
keyring_names | grep -x -- _solid_security_key >/dev/null || fail "the security key is not in the keyring"
for key_file in enc-keys ind-keys public-key; do
  find "$work/solid/data/alice" -name "$key_file*" | grep -q . || fail "the Pod has no $key_file file"
done
twice=$(find "$work/solid/data/alice" | grep -E '[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}' || true)
[ -z "$twice" ] || fail "the set-up made resources twice: $(echo $twice)"
xdotool key --clearmodifiers ctrl+q
wait_for 20 sh -c "! kill -0 $pid" || fail "Ctrl+Q did not quit"
echo ok
