#!/usr/bin/env python3
"""Kills a process with SIGKILL while it writes a file through a temporary
name: waits until a file whose name starts with PREFIX appears in FOLDER,
waits a random 0 to MAX_US microseconds more, and kills PID. Prints
"inside" when the temporary file was still there just before the kill,
"after" when the write had ended by then, "none" when no write began within
TIMEOUT seconds (the process is killed then too).

    kill_inside_write.py PID FOLDER PREFIX MAX_US TIMEOUT
"""
import os
import random
import signal
import sys
import time

pid, folder, prefix = int(sys.argv[1]), sys.argv[2], sys.argv[3]
max_us, timeout = int(sys.argv[4]), float(sys.argv[5])


def writing():
    return any(name.startswith(prefix) for name in os.listdir(folder))


deadline = time.monotonic() + timeout
began = False
while time.monotonic() < deadline:
    if writing():
        began = True
        break
if began:
    until = time.perf_counter() + random.randint(0, max_us) / 1e6
    while time.perf_counter() < until:
        pass
    state = "inside" if writing() else "after"
else:
    state = "none"
try:
    os.kill(pid, signal.SIGKILL)
except ProcessLookupError:
    pass
print(state)
