#!/usr/bin/python3
"""Start-up to the clock's first frame with no stored login: starts each
program RUNS times with a fresh data folder, reads its own record of the first
drawn frame (NIGHTDIAL_DEBUG_TIMING), and looks at the process's mapped files
right then to tell whether the login module or the keyring, HTTP and crypto
libraries were loaded before the first frame.

  first_frame_probe.py LABEL RUNS NIGHTDIAL...
Prints one table row per program. BENCH_STAGE names another of the app's own
start stages to wait for (e.g. clock-first-draw: the first clock face drawn,
after a login check's spinner); BENCH_PREFS is a prefs.json copied into each
fresh data folder (e.g. one that remembers a login).
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

STAGE = re.compile(r"nightdial-start %s ms=(\d+)" % re.escape(os.environ.get("BENCH_STAGE", "first-draw")))
LOGIN_SIDE = re.compile(r"libnightdial-login-side|libsecret-1|libcurl|libssl|libcrypto")


def one_start(nightdial):
    data = tempfile.mkdtemp()
    if os.environ.get("BENCH_PREFS"):
        shutil.copy(os.environ["BENCH_PREFS"], os.path.join(data, "prefs.json"))
    env = dict(os.environ, NIGHTDIAL_DEBUG_TIMING="1", NIGHTDIAL_DATA_DIR=data)
    proc = subprocess.Popen([nightdial], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    start = time.monotonic()
    ms, loaded = None, set()
    try:
        for line in proc.stderr:
            m = STAGE.search(line)
            if m:
                ms = float(m.group(1))
                with open("/proc/%d/maps" % proc.pid) as maps:
                    for entry in maps:
                        hit = LOGIN_SIDE.search(entry)
                        if hit:
                            loaded.add(hit.group(0))
                break
            if time.monotonic() - start > 20:
                break
    finally:
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    return ms, loaded


def main():
    label, runs, programs = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    for nightdial in programs:
        one_start(nightdial)  # warms the file cache
        times, loaded = [], set()
        for _ in range(runs):
            ms, libs = one_start(nightdial)
            if ms is not None:
                times.append(ms)
            loaded |= libs
        median = "%.0f ms" % statistics.median(times) if times else "no first frame"
        spread = "%.0f-%.0f" % (min(times), max(times)) if times else "-"
        print("| %s | %s | %s | %s | %s |" % (nightdial, label, median, spread,
                                             ", ".join(sorted(loaded)) if loaded else "none"))


if __name__ == "__main__":
    main()
