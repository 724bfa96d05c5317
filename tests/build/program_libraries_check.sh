#!/usr/bin/env bash
# Fails when the program loads a library that only the Pod side needs:
# the clock must start without OpenSSL, libargon2, libcurl or libsecret, and
# without the app's crypto, keyring and HTTP libraries that wrap them.
set -euo pipefail
program="$1"
loaded="$(ldd "$program")"
if found="$(grep -E 'lib(crypto|ssl|argon2|curl|secret-1)\.so|libnightdial-(platform-(crypto|keyring|http)|pod|auth)\.so' <<<"$loaded")"; then
  echo "the program loads libraries it does not need to start:" >&2
  echo "$found" >&2
  exit 1
fi
echo "the program loads none of the Pod side's libraries"
