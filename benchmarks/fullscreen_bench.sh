#!/usr/bin/env bash
# CPU cost of the fullscreen clock beside the Clock page and xclock, all at
# 1920 × 1080 with seconds and burn-in protection on, on a private desktop
# (Xvfb and openbox). For each subject: start it, let start-up settle, then
# count the CPU time of the program and of the X server over the period
# (from /proc/<pid>/stat), and, for Nightdial's pages, how often the face was
# drawn against how many seconds it showed.
#   benchmarks/fullscreen_bench.sh [build folder with benchmarks]   (build/bench)
#   BENCH_SECONDS (60), BENCH_SETTLE (3)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/bench}
probe="$build/benchmarks/clock-page-probe"
if [ ! -x "$probe" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIGHTDIAL_TESTS=OFF -DNIGHTDIAL_BENCHMARKS=ON >/dev/null
  cmake --build "$build" --target clock-page-probe >/dev/null
fi
export BENCH_PROBE=$probe BENCH_SECONDS=${BENCH_SECONDS:-60} BENCH_SETTLE=${BENCH_SETTLE:-3}

NIGHTDIAL_SCREEN=1920x1080x24 exec "$top/scripts/with-desktop" bash -c '
set -euo pipefail
tck=$(getconf CLK_TCK)
# User plus system time of a process, in clock ticks.
ticks() { awk "{ sub(/.*\\) /, \"\"); print \$12 + \$13 }" "/proc/$1/stat"; }
xserver=$(pgrep -f "Xvfb ${DISPLAY}( |\$)" | head -1)

measure() {  # name, command...
  local name=$1; shift
  local out; out=$(mktemp)
  "$@" >"$out" 2>/dev/null &
  local pid=$!
  for _ in $(seq 200); do xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 && break; sleep 0.05; done
  sleep "$BENCH_SETTLE"
  local size; size=$(xdotool getwindowgeometry "$(xdotool search --onlyvisible --pid "$pid" | tail -1)" |
                     sed -n "s/.*Geometry: //p")
  local a0 x0 a1 x1; a0=$(ticks "$pid"); x0=$(ticks "$xserver")
  sleep "$BENCH_SECONDS"
  a1=$(ticks "$pid"); x1=$(ticks "$xserver")
  kill -TERM "$pid"; wait "$pid" 2>/dev/null || true
  local draws; draws=$(sed -n "s/^draws \([0-9]*\) seconds \([0-9]*\)$/\1 draws for \2 shown seconds/p" "$out")
  rm -f "$out"
  awk -v n="$name" -v s="$size" -v a=$((a1 - a0)) -v x=$((x1 - x0)) -v t="$tck" -v p="$BENCH_SECONDS" -v d="${draws:--}" \
    "BEGIN { printf \"| %s | %s | %.2f s | %.2f s | %.2f s | %.1f ms | %s |\\n\", n, s, a/t, x/t, (a+x)/t, (a+x)/t/p*1000, d }"
}

echo "CPU over ${BENCH_SECONDS} s, every clock choice on (seconds, burn-in)"
echo
echo "| subject | window | program CPU | X server CPU | together | per second | face drawn |"
echo "|---|---|---|---|---|---|---|"
measure "Clock page (clock-page-probe clock)" "$BENCH_PROBE" clock
measure "Fullscreen clock (clock-page-probe fullscreen)" "$BENCH_PROBE" fullscreen
measure "Fullscreen clock, burn-in off" "$BENCH_PROBE" fullscreen no-burn-in
measure "xclock -update 1" xclock -update 1 -geometry 1920x1080+0+0
'
