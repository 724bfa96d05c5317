#!/usr/bin/env bash
# Checks that no secret handled by the keyring, Pod and login end-to-end
# tests appears in their logs at the finest level: the access tokens (and the
# OIDC and session logins' refresh and ID tokens), the DPoP private keys
# (their PEM body lines), the client secrets, the account passwords, the
# keyring password and the stored secret values.
# In the suite those tests run first, each through
# common/with_secret_log.sh, and NIGHTDIAL_SECRET_LOGS names the folder of
# their logs and recorded secrets; without it this script runs them itself.
#   no_secrets_in_log.sh <build dir>
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

runs=(keyring pod_rest oidc_login session_login pod_setup second_provider real_login_second_provider clock_first)
logs=${NIGHTDIAL_SECRET_LOGS:-}
if [ -z "$logs" ]; then
  logs="$work/logs"
  for run in "${runs[@]}"; do
    desktop=()
    grep -qx '# test-needs: desktop' "$here/$run.sh" && desktop=("$here/../../scripts/with-desktop")
    "${desktop[@]}" bash "$here/common/with_secret_log.sh" "$logs" "$run" "$here/$run.sh" "$build" \
      >"$work/$run.out" 2>&1 || { cat "$work/$run.out" >&2; exit 1; }
  done
fi
for run in "${runs[@]}"; do
  [ -f "$logs/$run.log" ] && [ -f "$logs/$run.secrets" ] || { echo "no log of the $run run in $logs" >&2; exit 1; }
done
NIGHTDIAL_LOG_FILE="$work/nightdial.log" NIGHTDIAL_E2E_SECRETS_FILE="$work/secrets"
for run in "${runs[@]}"; do cat "$logs/$run.log"; done >"$NIGHTDIAL_LOG_FILE"
for run in "${runs[@]}"; do cat "$logs/$run.secrets"; done >"$NIGHTDIAL_E2E_SECRETS_FILE"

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
