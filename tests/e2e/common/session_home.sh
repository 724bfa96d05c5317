# Sourced by the e2e scripts that run in a D-Bus session of their own, with
# or without a display.

# The session's runtime folder and home, inside <folder>.
#   e2e_session_home <folder>
e2e_session_home() {
  export XDG_RUNTIME_DIR="$1/runtime" HOME="$1/home"
  mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME"
}

# A fresh password in keyring_password; with "unlocked", a gnome-keyring of
# this session that holds it, unlocked (it exits with the session bus).
#   e2e_keyring_password [unlocked]
e2e_keyring_password() {
  keyring_password=$(node -e "console.log(require('node:crypto').randomBytes(12).toString('base64url'))")
  if [ "${1:-}" = unlocked ]; then
    eval "$(printf '%s' "$keyring_password" | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)"
  fi
}
