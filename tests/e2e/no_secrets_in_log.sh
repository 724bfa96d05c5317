#!/usr/bin/env bash
# Runs the keyring, Pod and login end-to-end tests with the finest logging into a
# file, then checks that no secret they handled appears in it: the access
# tokens (and the OIDC and session logins' refresh and ID tokens), the DPoP
# private keys (their PEM body lines), the client secrets, the account
# passwords, the keyring password and the stored secret values.
#   no_secrets_in_log.sh <build dir>
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

export NIGHTDIAL_LOG=fine NIGHTDIAL_LOG_FILE="$work/nightdial.log" NIGHTDIAL_E2E_SECRETS_FILE="$work/secrets"
: >"$NIGHTDIAL_LOG_FILE"
: >"$NIGHTDIAL_E2E_SECRETS_FILE"
bash "$here/keyring.sh" "$build" >"$work/keyring.out" 2>&1 || { cat "$work/keyring.out" >&2; exit 1; }
bash "$here/pod_rest.sh" "$build" >"$work/pod_rest.out" 2>&1 || { cat "$work/pod_rest.out" >&2; exit 1; }
bash "$here/oidc_login.sh" "$build" >"$work/oidc_login.out" 2>&1 || { cat "$work/oidc_login.out" >&2; exit 1; }
bash "$here/session_login.sh" "$build" >"$work/session_login.out" 2>&1 || { cat "$work/session_login.out" >&2; exit 1; }
bash "$here/pod_setup.sh" "$build" >"$work/pod_setup.out" 2>&1 || { cat "$work/pod_setup.out" >&2; exit 1; }
bash "$here/second_provider.sh" "$build" >"$work/second_provider.out" 2>&1 || { cat "$work/second_provider.out" >&2; exit 1; }

# The check means something only if the log holds the runs and the secrets
# were recorded.
for expected in 'PodRestClient => PUT http://localhost:' 'PodRestClient => GET http://localhost:' \
                'KeyManager => migrating POD keys to version 2' \
                'nightdial.SecureStore: KeyringLocked: ' \
                'DPoP hook: generating proof for token endpoint: ' 'gatekeep.OidcClient: Login complete for ' \
                'gatekeep.SolidAuthManager: Session restored for: ' 'gatekeep.SolidAuthManager: Logging out' \
                'gatekeep.PushedAuthorization: POST '; do
  if ! grep -qF -- "$expected" "$NIGHTDIAL_LOG_FILE"; then
    echo "the captured log lacks \"$expected\"" >&2
    exit 1
  fi
done
count=$(grep -c . "$NIGHTDIAL_E2E_SECRETS_FILE")
if [ "$count" -lt 20 ]; then
  echo "only $count secrets were recorded" >&2
  exit 1
fi

leaked=0
while IFS= read -r secret; do
  [ -n "$secret" ] || continue
  if grep -qF -- "$secret" "$NIGHTDIAL_LOG_FILE"; then
    echo "a secret (${#secret} characters, starting ${secret:0:4}) appears in the log" >&2
    leaked=1
  fi
done <"$NIGHTDIAL_E2E_SECRETS_FILE"
echo "checked $count secrets against $(wc -l <"$NIGHTDIAL_LOG_FILE") log lines"
exit "$leaked"
