#!/usr/bin/env bash
# The test browser, held back while the file named by its first argument
# exists, so that the keyring fault test can change the keyring at a known
# moment of the login: after the app stored the login's DPoP session and
# opened the browser, before the browser signs in and the tokens come back.
#   keyring_browser_hold.sh <hold file> <browser> <URL>
# "<hold file>.held" tells the test that the browser waits.
set -euo pipefail
hold=$1
shift
if [ -e "$hold" ]; then
  : >"$hold.held"
  end=$((SECONDS + 120))
  while [ -e "$hold" ] && [ $SECONDS -lt $end ]; do sleep 0.05; done
  rm -f "$hold.held"
fi
exec "$@"
