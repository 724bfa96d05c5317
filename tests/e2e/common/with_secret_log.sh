#!/usr/bin/env bash
# Runs one e2e test script with the finest logging into a log of its own and
# the secrets it handles recorded beside it, for the no-secrets check
# (no_secrets_in_log.sh), which reads them afterwards.
#   with_secret_log.sh <folder> <name> <script> <build dir>
set -euo pipefail
folder=$1 name=$2
shift 2
mkdir -p "$folder"
export NIGHTDIAL_LOG=fine NIGHTDIAL_LOG_FILE="$folder/$name.log" NIGHTDIAL_E2E_SECRETS_FILE="$folder/$name.secrets"
: >"$NIGHTDIAL_LOG_FILE"
: >"$NIGHTDIAL_E2E_SECRETS_FILE"
exec bash "$@"
