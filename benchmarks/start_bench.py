#!/usr/bin/env python3
"""Start-up and memory of Nightdial's Clock page beside a bare GTK 3 window,
xclock and gnome-clocks, in one run on one desktop (scripts/with-desktop).

Every start goes through x-first-frame, which starts the program and reads
the X server's events: the first map of its window and the first damage
(drawing) after it, both in ms after the start. The subjects take turns
round by round, so that load from elsewhere on the machine falls on all of
them alike. After each start the program runs until 10 s after its start and
its resident memory (VmRSS) is read; Nightdial's own timing line
(NIGHTDIAL_DEBUG_TIMING, "first-draw", ms after the kernel's record of the
process start, in 10 ms steps) is kept beside the X figures.

  start_bench.py --probe X_FIRST_FRAME --bare BARE_GTK_CLOCK --nightdial NIGHTDIAL
                 [--rounds 5] [--rss-after 10] [--subjects nightdial,bare,xclock,gnome-clocks]
                 [--variant LABEL=PROGRAM ...]

--variant adds another Nightdial build (e.g. one before a change) as a
subject of its own, so that a change is measured against the same bare
window in the same run.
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


def rss_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024.0
    except FileNotFoundError:
        pass
    return float("nan")


def one_start(probe, argv, rss_after, env):
    log = tempfile.NamedTemporaryFile(prefix="start-", suffix=".log", delete=False)
    t0 = time.monotonic()
    proc = subprocess.Popen([probe, "-t", "20"] + argv, env=env, stdout=subprocess.PIPE, stderr=log, text=True)
    result = {"map": float("nan"), "damage": float("nan"), "rss": float("nan"), "own": float("nan")}
    try:
        line = proc.stdout.readline()
        m = re.match(r"pid=(-?\d+) window=\S+ map_ms=(-?[\d.]+) damage_ms=(-?[\d.]+)", line)
        if m and int(m.group(1)) > 0 and float(m.group(3)) >= 0:
            result["map"], result["damage"] = float(m.group(2)), float(m.group(3))
            time.sleep(max(0.0, rss_after - (time.monotonic() - t0)))
            result["rss"] = rss_mb(int(m.group(1)))
        else:
            print(f"no frame from {argv[0]}: {line.strip()!r}", file=sys.stderr)
    finally:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        log.close()
    with open(log.name, errors="replace") as f:
        own = re.search(r"nightdial-start first-draw ms=(\d+)", f.read())
    if own:
        result["own"] = float(own.group(1))
    os.unlink(log.name)
    return result


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def med(values):
    values = [v for v in values if v == v]
    return statistics.median(values) if values else float("nan")


def span(values):
    values = [v for v in values if v == v]
    return f"{min(values):.0f}-{max(values):.0f}" if values else "-"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--probe", required=True)
    ap.add_argument("--bare", required=True)
    ap.add_argument("--nightdial", required=True)
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--rss-after", type=float, default=10)
    ap.add_argument("--subjects", default="nightdial,bare,xclock,gnome-clocks")
    ap.add_argument("--variant", action="append", default=[], metavar="LABEL=PROGRAM")
    args = ap.parse_args()

    known = {
        "nightdial": ("Nightdial, Clock page", [args.nightdial]),
        "bare": ("bare GTK 3 window 900 x 600", [args.bare]),
        "xclock": ("xclock -update 1", ["xclock", "-update", "1"]),
        "gnome-clocks": ("gnome-clocks", ["gnome-clocks"]),
    }
    subjects = []
    for key in args.subjects.split(","):
        label, argv = known[key]
        if shutil.which(argv[0]) or os.path.exists(argv[0]):
            subjects.append((key, label, argv))
        else:
            print(f"skipping {label}: not installed", file=sys.stderr)
    for i, variant in enumerate(args.variant):
        label, _, program = variant.partition("=")
        subjects.insert(i + 1, (f"variant{i}", f"Nightdial, Clock page: {label}", [program]))

    data_dir = tempfile.mkdtemp(prefix="start-bench-")
    env = dict(os.environ, NIGHTDIAL_DEBUG_TIMING="1", NIGHTDIAL_DATA_DIR=data_dir)
    # One start each first, which the figures leave out: the file cache.
    for _, _, argv in subjects:
        one_start(args.probe, argv, 0, env)
    load_before = load_average()
    results = {key: [] for key, _, _ in subjects}
    for _ in range(args.rounds):
        for key, _, argv in subjects:
            results[key].append(one_start(args.probe, argv, args.rss_after, env))
    load_after = load_average()
    shutil.rmtree(data_dir, ignore_errors=True)

    print(f"\nStart-up, median of {args.rounds} start(s) per subject, taking turns; "
          f"load average {load_before} before, {load_after} after")
    print("X map / X first damage: ms from the start to the window's first map and to the first drawing "
          "into it after the map, from the X server's events (x-first-frame); a window with a background "
          "of its own (xclock) counts the server's clear at the map as its first damage.")
    print("own first-draw: the app's own timing line (ms after the kernel's process start, 10 ms steps).\n")
    print(f"| subject | X map | X first damage (range) | own first-draw | RSS after {args.rss_after:.0f} s |")
    print("|---|---|---|---|---|")
    for key, label, _ in subjects:
        rs = results[key]
        own = med([r["own"] for r in rs])
        own_text = f"{own:.0f} ms" if own == own else "-"
        print(f"| {label} | {med([r['map'] for r in rs]):.0f} ms | {med([r['damage'] for r in rs]):.0f} ms "
              f"({span([r['damage'] for r in rs])}) | {own_text} | {med([r['rss'] for r in rs]):.1f} MB |")
    if "bare" in results:
        bare = med([r["damage"] for r in results["bare"]])
        print("\nFirst damage against the bare GTK window's (medians; per round in brackets):")
        for key, label, _ in subjects:
            if key != "nightdial" and not key.startswith("variant"):
                continue
            nd = med([r["damage"] for r in results[key]])
            pairs = [n["damage"] / b["damage"] for n, b in zip(results[key], results["bare"])
                     if n["damage"] == n["damage"] and b["damage"] == b["damage"] and b["damage"] > 0]
            print(f"  {label}: {nd / bare:.2f} ({', '.join(f'{p:.2f}' for p in pairs)})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
