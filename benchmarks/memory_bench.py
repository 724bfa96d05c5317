#!/usr/bin/env python3
"""Where a program's resident memory lies, and whether it grows.

Runs inside a desktop (scripts/with-desktop). Starts the program, waits until
--after seconds after its start and reads /proc/PID/smaps: the resident and
proportional sizes of every mapping, added up per file (a library, the
program, a font, a locale file) and for anonymous memory (the heap, thread
stacks, other anonymous maps). The programs given with --ours (by file name,
e.g. the app's own libraries) are added up on a line of their own.

With --soak SECONDS it keeps the program running that long and reads its
VmRSS every --every seconds, then prints the first and last figures and the
largest; a program that leaks shows it there.

  memory_bench.py [--after 10] [--soak 600 --every 30] [--ours PATTERN ...] -- PROGRAM [ARG...]
"""
import argparse
import collections
import fnmatch
import os
import subprocess
import sys
import time


def smaps(pid):
    """(name, rss kB, pss kB, anonymous kB) for every mapping."""
    rows = []
    name, rss, pss, anon = None, 0, 0, 0
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            if "-" in parts[0] and len(parts) >= 5 and not parts[0].endswith(":"):
                if name is not None:
                    rows.append((name, rss, pss, anon))
                name = parts[5] if len(parts) > 5 else "[anonymous]"
                rss = pss = anon = 0
            elif parts[0] == "Rss:":
                rss = int(parts[1])
            elif parts[0] == "Pss:":
                pss = int(parts[1])
            elif parts[0] == "Anonymous:":
                anon = int(parts[1])
    if name is not None:
        rows.append((name, rss, pss, anon))
    return rows


def vm_rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def started_at(pid):
    """Seconds since boot at which the process started."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[19]) / os.sysconf("SC_CLK_TCK")


def uptime():
    with open("/proc/uptime") as f:
        return float(f.read().split()[0])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--after", type=float, default=10)
    ap.add_argument("--soak", type=float, default=0)
    ap.add_argument("--every", type=float, default=30)
    ap.add_argument("--ours", action="append", default=[], help="file-name pattern of the program's own files")
    ap.add_argument("--top", type=int, default=25)
    ap.add_argument("program", nargs=argparse.REMAINDER)
    args = ap.parse_args()
    argv = [a for a in args.program if a != "--"]
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while uptime() - started_at(proc.pid) < args.after:
            if proc.poll() is not None:
                raise SystemExit(f"{argv[0]} ended early")
            time.sleep(0.1)
        rows = smaps(proc.pid)
        per = collections.defaultdict(lambda: [0, 0, 0])
        ours = [0, 0]
        for name, rss, pss, anon in rows:
            key = name if name.startswith("[") else os.path.basename(name)
            if anon and not name.startswith("["):
                # Written pages of a file mapping (relocations, data).
                per[key][2] += anon
            per[key][0] += rss
            per[key][1] += pss
            if any(fnmatch.fnmatch(os.path.basename(name), p) for p in args.ours):
                ours[0] += rss
                ours[1] += pss
        total_rss = sum(v[0] for v in per.values())
        anon_total = sum(r[3] for r in rows)
        print(f"{os.path.basename(argv[0])}, {args.after:.0f} s after its start: RSS {total_rss / 1024:.1f} MB, "
              f"of it anonymous {anon_total / 1024:.1f} MB\n")
        print("| mapping | RSS | PSS | of it written (anonymous) |")
        print("|---|---|---|---|")
        for key, (rss, pss, anon) in sorted(per.items(), key=lambda kv: -kv[1][0])[: args.top]:
            print(f"| {key} | {rss / 1024:.2f} MB | {pss / 1024:.2f} MB | {anon / 1024:.2f} MB |")
        if args.ours:
            print(f"| **own files ({', '.join(args.ours)})** | {ours[0] / 1024:.2f} MB | {ours[1] / 1024:.2f} MB | |")

        if args.soak > 0:
            samples = []
            end = time.monotonic() + args.soak
            while True:
                samples.append((uptime() - started_at(proc.pid), vm_rss_kb(proc.pid)))
                if time.monotonic() >= end or proc.poll() is not None:
                    break
                time.sleep(min(args.every, max(0.0, end - time.monotonic())))
            print(f"\nVmRSS over {args.soak:.0f} s, every {args.every:.0f} s:")
            print(" ".join(f"{t:.0f}s={kb / 1024:.1f}" for t, kb in samples))
            first, last = samples[0][1], samples[-1][1]
            print(f"first {first / 1024:.1f} MB, last {last / 1024:.1f} MB, largest "
                  f"{max(kb for _, kb in samples) / 1024:.1f} MB, growth {(last - first) / 1024:+.1f} MB")
    finally:
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
    return 0


if __name__ == "__main__":
    sys.exit(main())
