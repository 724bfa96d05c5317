#!/usr/bin/env python3
"""Side-by-side desktop measurements of Nightdial and its peers.

Runs inside a private desktop (scripts/with-desktop): for every subject it
starts the program at a given window size under x-first-frame, which reads
from the X server's events when its window is first drawn into, then the CPU time of the program and of the X server over a fixed
period, and its resident memory after start-up. Nightdial's tick alignment is
read from the draw times it logs with NIGHTDIAL_DEBUG_TIMING.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

CLK_TCK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """CPU time of the process so far, as (the scheduler's nanoseconds of its
    live threads, the clock ticks of /proc/PID/stat). The ticks come in 10 ms
    steps, too coarse for a clock that works a millisecond a second, but they
    keep the time of threads that have ended; see cpu_between."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = (int(fields[11]) + int(fields[12])) / CLK_TCK
    total = 0.0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0]) / 1e9
    except OSError:
        total = float("nan")
    return total, ticks


def cpu_between(before, after):
    """The CPU time between two readings of cpu_seconds: the fine one, unless
    threads ended meanwhile (it then falls short of the ticks by more than
    their step) or it could not be read."""
    fine = after[0] - before[0]
    coarse = after[1] - before[1]
    if fine != fine or fine < coarse - 2.0 / CLK_TCK:
        return coarse
    return fine


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return float("nan")


def xserver_pid():
    display = os.environ["DISPLAY"].lstrip(":").split(".")[0]
    out = subprocess.run(["pgrep", "-f", f"Xvfb :{display}( |$)"], capture_output=True, text=True).stdout.split()
    return int(out[0])


def start_watched(probe, argv, env, stderr):
    """Starts the program under x-first-frame; answers (probe process, program
    pid, window id, ms to the first damage after the first map, from the X
    server's events)."""
    proc = subprocess.Popen([probe, "-t", "20"] + argv, env=env, stdout=subprocess.PIPE, stderr=stderr, text=True)
    m = re.match(r"pid=(-?\d+) window=(\S+) map_ms=(-?[\d.]+) damage_ms=(-?[\d.]+)", proc.stdout.readline())
    if not m or int(m.group(1)) <= 0 or float(m.group(4)) < 0:
        proc.kill()
        proc.wait()
        raise RuntimeError(f"no frame from {argv[0]}")
    return proc, int(m.group(1)), m.group(2), float(m.group(4))


def run_subject(probe, name, argv, size, seconds, env=None, resize=False):
    env = dict(os.environ, **(env or {}))
    log = tempfile.NamedTemporaryFile(prefix="bench-", suffix=".log", delete=False)
    proc, pid, win, first_frame_ms = start_watched(probe, argv, env, log)
    try:
        if resize:
            subprocess.run(["xdotool", "windowsize", win, str(size[0]), str(size[1])], check=False)
        time.sleep(3)  # let start-up work settle
        rss = rss_mb(pid)
        xpid = xserver_pid()
        app0, x0 = cpu_seconds(pid), cpu_seconds(xpid)
        time.sleep(seconds)
        app1, x1 = cpu_seconds(pid), cpu_seconds(xpid)
        geometry = subprocess.run(["xdotool", "getwindowgeometry", win], capture_output=True, text=True).stdout
        m = re.search(r"Geometry: (\d+)x(\d+)", geometry)
        shown = f"{m.group(1)} x {m.group(2)}" if m else "?"
    finally:
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
        log.close()
    return {"name": name, "window": shown, "app_cpu": cpu_between(app0, app1), "x_cpu": cpu_between(x0, x1),
            "first_frame_ms": first_frame_ms, "rss_mb": rss, "log": log.name}


def tick_alignment(probe, nightdial, seconds):
    env = dict(os.environ, NIGHTDIAL_DEBUG_TIMING="1")
    with tempfile.NamedTemporaryFile(prefix="ticks-", suffix=".log", delete=False) as log:
        proc = start_watched(probe, [nightdial], env, log)[0]
        try:
            time.sleep(seconds)
        finally:
            proc.terminate()
            proc.wait(5)
    lags = []
    with open(log.name) as f:
        for line in f:
            m = re.search(r"nightdial-tick \S+ lag_ms=(-?[\d.]+)", line)
            if m:
                lags.append(float(m.group(1)))
    return lags


def own_first_draw(nightdial, runs=7):
    """Nightdial's own record of its first drawn frame (ms after the process
    started), which leaves out the polling delay of the window search."""
    times = []
    for _ in range(runs):
        env = dict(os.environ, NIGHTDIAL_DEBUG_TIMING="1", NIGHTDIAL_DATA_DIR=tempfile.mkdtemp())
        proc = subprocess.Popen([nightdial], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        start = time.monotonic()
        for line in proc.stderr:
            m = re.search(r"nightdial-start first-draw ms=(\d+)", line)
            if m:
                times.append(float(m.group(1)))
                break
            if time.monotonic() - start > 20:
                break
        proc.terminate()
        proc.wait(5)
    return times


def median_of(runs, key):
    return statistics.median(r[key] for r in runs)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--nightdial", required=True)
    ap.add_argument("--probe", required=True, help="x-first-frame")
    ap.add_argument("--bare", help="the bare GTK 3 clock window (bare-gtk-clock), measured at 1920 x 1080 too")
    ap.add_argument("--runs", type=int, default=1)
    ap.add_argument("--seconds", type=float, default=60)
    ap.add_argument("--align-seconds", type=float, default=120)
    args = ap.parse_args()

    subjects = [
        ("xclock -update 1", ["xclock", "-update", "1", "-geometry", "164x164"], (164, 164), False, None),
        ("xclock -update 1", ["xclock", "-update", "1", "-geometry", "1920x1080+0+0"], (1920, 1080), False, None),
        ("nightdial", [args.nightdial], (900, 600), False, None),
        ("nightdial", [args.nightdial], (1920, 1080), True, None),
    ]
    if args.bare:
        subjects.append(("bare GTK 3 window", [args.bare], (1920, 1080), True, None))
    if shutil.which("gnome-clocks"):
        subjects.append(("gnome-clocks (no seconds shown)", ["gnome-clocks"], (870, 690), False, None))

    rows = []
    for name, argv, size, resize, env in subjects:
        if not shutil.which(argv[0]) and not os.path.exists(argv[0]):
            print(f"skipping {name}: not installed", file=sys.stderr)
            continue
        runs = [run_subject(args.probe, name, argv, size, args.seconds, env, resize) for _ in range(args.runs)]
        row = {"name": name, "window": runs[-1]["window"], "size": size}
        for key in ("app_cpu", "x_cpu", "first_frame_ms", "rss_mb"):
            row[key] = median_of(runs, key)
        rows.append(row)
        print(f"measured {name} at {row['window']}", file=sys.stderr)

    print(f"\nMedians of {args.runs} run(s), {args.seconds:.0f} s each. First damage: ms from the start to "
          "the first drawing into the window after its first map, from the X server's events; RSS 3 s "
          "after that.\n")
    print("| subject | window | app CPU | X server CPU | app + X | X first damage | RSS after 3 s |")
    print("|---|---|---|---|---|---|---|")
    for r in rows:
        print(f"| {r['name']} | {r['window']} | {r['app_cpu']:.3f} s | {r['x_cpu']:.3f} s | "
              f"{r['app_cpu'] + r['x_cpu']:.3f} s | {r['first_frame_ms']:.0f} ms | {r['rss_mb']:.1f} MB |")

    by = {(r["name"], r["window"]): r for r in rows}
    nd = [r for r in rows if r["name"] == "nightdial"]
    xc = [r for r in rows if r["name"].startswith("xclock")]
    if nd and xc:
        print("\nRatios (Nightdial / xclock, app + X server CPU):")
        for n in nd:
            for x in xc:
                tn, tx = n["app_cpu"] + n["x_cpu"], x["app_cpu"] + x["x_cpu"]
                if tx > 0:
                    print(f"  nightdial {n['window']} / xclock {x['window']}: {tn / tx:.2f}")

    bare = [r for r in rows if r["name"] == "bare GTK 3 window"]
    if nd and bare and bare[0]["app_cpu"] > 0:
        print("\nRatios (Nightdial / the bare GTK 3 window, app CPU, the same size):")
        for n in nd:
            for b in bare:
                if n["size"] == b["size"]:
                    print(f"  nightdial {n['window']} / bare {b['window']}: {n['app_cpu'] / b['app_cpu']:.2f}")

    draws = own_first_draw(args.nightdial)
    if draws:
        print(f"\nNightdial's own timing line, first-draw (ms after the kernel's process start): median {statistics.median(draws):.0f} ms "
              f"(runs: {', '.join(f'{d:.0f}' for d in draws)})")

    lags = tick_alignment(args.probe, args.nightdial, args.align_seconds)
    if lags:
        within = sum(1 for l in lags if 0 <= l <= 20) / len(lags)
        lags.sort()
        p99 = lags[min(len(lags) - 1, int(0.99 * len(lags)))]
        print(f"\nTick alignment over {args.align_seconds:.0f} s: {len(lags)} draws, "
              f"median lag {statistics.median(lags):.1f} ms, p99 {p99:.1f} ms, "
              f"{within * 100:.1f} % within 20 ms")
    else:
        print("\nTick alignment: no draw times logged")
    return 0


if __name__ == "__main__":
    sys.exit(main())
