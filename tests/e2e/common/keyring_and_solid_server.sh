# Sourced by an e2e wrapper once it runs in a private D-Bus session: a work
# folder, an unlocked gnome-keyring in that session, and a Community Solid
# Server on loopback, all removed when the wrapper exits.
#   source keyring_and_solid_server.sh
# Leaves $work (the folder) and $password (the keyring's) set, and the
# server's variables (NIGHTDIAL_E2E_...) exported.
work=$(mktemp -d)
cleanup() {
  solid_server_stop
  rm -rf "$work"
}
source "$(dirname "${BASH_SOURCE[0]}")/session_home.sh"
e2e_session_home "$work"
e2e_keyring_password unlocked
password=$keyring_password

source "$(dirname "${BASH_SOURCE[0]}")/../solid-server/start.sh" "$work/solid"
trap cleanup EXIT
