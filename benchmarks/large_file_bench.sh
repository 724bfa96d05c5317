#!/usr/bin/env bash
# Sends and fetches a large file, plain and encrypted, against a Community
# Solid Server of its own on loopback, and prints throughput, time per
# chunk and the growth of the peak resident size.
#   large_file_bench.sh <large-file-bench program> [megabytes (200)] [runs (3)]
set -euo pipefail
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
cleanup() {
  solid_server_stop
  rm -rf "$work"
}
source "$top/tests/e2e/solid-server/start.sh" "$work/solid"
trap cleanup EXIT
NIGHTDIAL_BENCH_DIR="$work" "$program" "${2:-200}" "${3:-3}"
