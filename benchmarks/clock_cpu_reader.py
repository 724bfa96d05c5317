#!/usr/bin/env python3
"""CPU time of the Clock page over a period, with and without a screen reader.

Runs inside a private desktop (scripts/with-desktop):

    clock_cpu_reader.py --nightdial build/release/nightdial [--seconds 60] [--runs 3]

For each run it starts the program on a fresh data folder, waits until the
window shows and a little more, and reads the process's user + system time
from /proc/<pid>/stat at the start and the end of the period. "no reader"
leaves the program alone; "reader" first asks through AT-SPI for the clock's
description and text, as a screen reader does when it meets the clock, so
that the clock keeps its accessible up to date for the whole period.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

CLK_TCK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK


def wait_window(pid, timeout=30.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                             capture_output=True, text=True).stdout.split()
        if out:
            return
        time.sleep(0.05)
    raise RuntimeError(f"no window for pid {pid}")


def read_clock(pid):
    """What a reader does on meeting the clock: its description and text."""
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib

    def walk(node):
        try:
            if node.get_role() == Atspi.Role.IMAGE and node.get_name() == "Clock":
                return node
            for i in range(node.get_child_count()):
                child = node.get_child_at_index(i)
                found = walk(child) if child is not None else None
                if found:
                    return found
        except GLib.Error:
            pass  # a widget that went away while walking
        return None

    end = time.monotonic() + 20
    while time.monotonic() < end:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_process_id() == pid:
                face = walk(app)
                if face:
                    text = Atspi.Text.get_text(face, 0, -1) if "Text" in face.get_interfaces() else ""
                    return face.get_description(), text
        time.sleep(0.2)
    raise RuntimeError("the clock did not show up on the accessibility bus")


def run(nightdial, seconds, reader):
    data = tempfile.mkdtemp(prefix="nightdial-cpu-")
    env = dict(os.environ, NIGHTDIAL_DATA_DIR=data)
    proc = subprocess.Popen([nightdial], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_window(proc.pid)
        if reader:
            # In a child process: the reader's own work is not the program's.
            out = subprocess.run([sys.executable, __file__, "--read", str(proc.pid)], capture_output=True,
                                 text=True, check=True).stdout.strip()
            print(f"  reader heard: {out}")
        time.sleep(3)
        start = cpu_seconds(proc.pid)
        time.sleep(seconds)
        return cpu_seconds(proc.pid) - start
    finally:
        proc.terminate()
        proc.wait()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--nightdial")
    ap.add_argument("--seconds", type=float, default=60)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--read", type=int, help=argparse.SUPPRESS)
    args = ap.parse_args()
    if args.read:
        print(read_clock(args.read))
        return
    for reader in (False, True):
        figures = [run(args.nightdial, args.seconds, reader) for _ in range(args.runs)]
        label = "reader" if reader else "no reader"
        print(f"{label}: CPU over {args.seconds:.0f} s: median {statistics.median(figures):.2f} s "
              f"(runs: {', '.join(f'{f:.2f}' for f in figures)})")


if __name__ == "__main__":
    main()
