#!/usr/bin/env bash
# Fails when the program loads a library that only the Pod side needs:
# the clock must start without OpenSSL, libargon2, libcurl or libsecret, and
# without the app's crypto, keyring and HTTP libraries that wrap them, and
# without the login side's module, which it opens only when a login is
# wanted. The module itself must export the function the program looks up,
# and none of the app's own code.
#   program_libraries_check.sh <program> [<login module>]
set -euo pipefail
program="$1"
module="${2:-}"
loaded="$(ldd "$program")"
if found="$(grep -E 'lib(crypto|ssl|argon2|curl|secret-1)\.so|libnightdial-(platform-(crypto|keyring|http)|pod|auth|login-side)\.so' <<<"$loaded")"; then
  echo "the program loads libraries it does not need to start:" >&2
  echo "$found" >&2
  exit 1
fi
if [ -n "$module" ]; then
  if objdump -p "$program" | grep -E 'NEEDED' | grep -q 'login-side'; then
    echo "the program links the login module" >&2
    exit 1
  fi
  exported="$(nm -D --defined-only "$module" | awk '$2 ~ /^[TtWi]$/ { print $3 }')"
  if ! grep -qx 'nightdial_create_login_backend' <<<"$exported"; then
    echo "the login module does not export nightdial_create_login_backend" >&2
    exit 1
  fi
  # The app's own code stays inside (the standard library's inline
  # templates may still be exported as weak or unique symbols).
  if others="$(grep -E 'nightdial' <<<"$exported" | grep -v -x 'nightdial_create_login_backend')"; then
    echo "the login module exports more than its one function:" >&2
    head -n 20 <<<"$others" >&2
    exit 1
  fi
fi
echo "the program loads none of the Pod side's libraries"
