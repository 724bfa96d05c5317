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
                 [--rounds 5] [--rss-after 10]
                 [--subjects nightdial,nightdial-stored,nightdial-locked,bare,xclock,gnome-clocks]
                 [--variant LABEL=PROGRAM ...]

--variant adds another Nightdial build (e.g. one before a change) as a
subject of its own, so that a change is measured against the same bare
window in the same run (and as a stored-login subject beside each of those
asked for).

nightdial-stored and nightdial-locked start Nightdial on a device with a
stored login: the data folder remembers the login's WebID and a
gnome-keyring holds the login (the WebID and the client, no tokens, so that
no server is needed), unlocked or locked. Each has a session bus of its own,
started once for the run (the desktop portal and the keyring stay up across
its starts, as on a desktop), with the standard service folders. Their
figure that counts is the app's own "clock-first-draw" line: the first
clock face drawn, whatever was drawn before it.
"""
import argparse
import json
import os
import secrets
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


WEBID = "http://localhost:9/alice/profile/card#me"


class StoredLoginSession:
    """A session bus with a gnome-keyring that holds a stored login, and a
    data folder that remembers it; `locked`: the login collection locked."""

    def __init__(self, locked, base_env):
        self.root = tempfile.mkdtemp(prefix="start-bench-stored-")
        self.pids = []
        home, runtime = os.path.join(self.root, "home"), os.path.join(self.root, "runtime")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        daemons = dict(base_env, HOME=home, XDG_RUNTIME_DIR=runtime)
        out = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                             env=daemons, capture_output=True, text=True, check=True).stdout.split()
        self.address = out[0]
        self.pids.append(int(out[1]))
        daemons["DBUS_SESSION_BUS_ADDRESS"] = self.address
        self.daemons = daemons
        self._keyring(["--unlock"], secrets.token_urlsafe(12))
        login = {"web_id": WEBID, "oidc_client_id": "http://localhost:9/client.jsonld",
                 "redirect_uri": "http://localhost:4400/redirect.html"}
        subprocess.run(["secret-tool", "store", "--label=Nightdial: _gatekeep_data", "xdg:schema",
                        "com.fenwright.nightdial", "key", "_gatekeep_data"], input=json.dumps(login),
                       env=daemons, check=True, text=True)
        if locked:
            # Started again without its password, the collection stays locked.
            self._stop_keyring()
            self._keyring(["--start"], None)
        self.data = os.path.join(self.root, "data")
        os.makedirs(self.data)
        with open(os.path.join(self.data, "prefs.json"), "w") as f:
            json.dump({"hearthkit_last_webid": WEBID}, f)

    def _keyring_pid(self):
        out = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                              "/org/freedesktop/DBus", "org.freedesktop.DBus.GetConnectionUnixProcessID",
                              "string:org.freedesktop.secrets"], env=self.daemons, capture_output=True, text=True)
        m = re.search(r"uint32 (\d+)", out.stdout)
        return int(m.group(1)) if m else None

    def _keyring(self, how, password):
        subprocess.run(["gnome-keyring-daemon", *how, "--components=secrets"], input=password, env=self.daemons,
                       capture_output=True, text=True)
        deadline = time.monotonic() + 10
        while self._keyring_pid() is None:
            if time.monotonic() > deadline:
                raise RuntimeError("the keyring daemon did not start")
            time.sleep(0.05)

    def _stop_keyring(self):
        pid = self._keyring_pid()
        if pid:
            os.kill(pid, 9)
            while os.path.exists(f"/proc/{pid}"):
                time.sleep(0.05)

    def env(self, env):
        return dict(env, DBUS_SESSION_BUS_ADDRESS=self.address, NIGHTDIAL_DATA_DIR=self.data)

    def close(self):
        try:
            self._stop_keyring()
        finally:
            for pid in self.pids:
                try:
                    os.kill(pid, 15)
                except ProcessLookupError:
                    pass
            shutil.rmtree(self.root, ignore_errors=True)


def one_start(probe, argv, rss_after, env):
    log = tempfile.NamedTemporaryFile(prefix="start-", suffix=".log", delete=False)
    t0 = time.monotonic()
    proc = subprocess.Popen([probe, "-t", "20"] + argv, env=env, stdout=subprocess.PIPE, stderr=log, text=True)
    result = {"map": float("nan"), "damage": float("nan"), "rss": float("nan"), "own": float("nan"),
              "clock": float("nan")}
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
        text = f.read()
    own = re.search(r"nightdial-start first-draw ms=(\d+)", text)
    if own:
        result["own"] = float(own.group(1))
    clock = re.search(r"nightdial-start clock-first-draw ms=(\d+)", text)
    if clock:
        result["clock"] = float(clock.group(1))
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
    ap.add_argument("--subjects", default="nightdial,nightdial-stored,nightdial-locked,bare,xclock,gnome-clocks")
    ap.add_argument("--variant", action="append", default=[], metavar="LABEL=PROGRAM")
    args = ap.parse_args()

    known = {
        "nightdial": ("Nightdial, Clock page", [args.nightdial]),
        "nightdial-stored": ("Nightdial, stored login", [args.nightdial]),
        "nightdial-locked": ("Nightdial, stored login, keyring locked", [args.nightdial]),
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
    stored_kinds = [key for key, _, _ in subjects if key in ("nightdial-stored", "nightdial-locked")]
    for i, variant in enumerate(args.variant):
        label, _, program = variant.partition("=")
        subjects.insert(i + 1, (f"variant{i}", f"Nightdial, Clock page: {label}", [program]))
        for kind in stored_kinds:
            subjects.append((f"{kind}:variant{i}", f"{dict((k, l) for k, l, _ in subjects)[kind]}: {label}",
                             [program]))

    data_dir = tempfile.mkdtemp(prefix="start-bench-")
    env = dict(os.environ, NIGHTDIAL_DEBUG_TIMING="1", NIGHTDIAL_DATA_DIR=data_dir)
    sessions = {kind: StoredLoginSession(kind == "nightdial-locked", env) for kind in stored_kinds}

    def env_of(key):
        kind = key.split(":")[0]
        return sessions[kind].env(env) if kind in sessions else env
    # One start each first, which the figures leave out: the file cache.
    try:
        for key, _, argv in subjects:
            one_start(args.probe, argv, 0, env_of(key))
        load_before = load_average()
        results = {key: [] for key, _, _ in subjects}
        for _ in range(args.rounds):
            for key, _, argv in subjects:
                results[key].append(one_start(args.probe, argv, args.rss_after, env_of(key)))
        load_after = load_average()
    finally:
        for session in sessions.values():
            session.close()
        shutil.rmtree(data_dir, ignore_errors=True)

    print(f"\nStart-up, median of {args.rounds} start(s) per subject, taking turns; "
          f"load average {load_before} before, {load_after} after")
    print("X map / X first damage: ms from the start to the window's first map and to the first drawing "
          "into it after the map, from the X server's events (x-first-frame); a window with a background "
          "of its own (xclock) counts the server's clear at the map as its first damage.")
    print("own first-draw, own clock first drawn: the app's own timing lines (ms after the kernel's process "
          "start, 10 ms steps): its first frame, and the first clock face drawn.\n")
    print(f"| subject | X map | X first damage (range) | own first-draw | own clock first drawn (range) "
          f"| RSS after {args.rss_after:.0f} s |")
    print("|---|---|---|---|---|---|")
    for key, label, _ in subjects:
        rs = results[key]
        own = med([r["own"] for r in rs])
        own_text = f"{own:.0f} ms" if own == own else "-"
        clock = med([r["clock"] for r in rs])
        clock_text = f"{clock:.0f} ms ({span([r['clock'] for r in rs])})" if clock == clock else "-"
        print(f"| {label} | {med([r['map'] for r in rs]):.0f} ms | {med([r['damage'] for r in rs]):.0f} ms "
              f"({span([r['damage'] for r in rs])}) | {own_text} | {clock_text} | {med([r['rss'] for r in rs]):.1f} MB |")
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
    stored = [(key, label) for key, label, _ in subjects if key.split(":")[0] in sessions]
    if stored:
        print("\nClock first drawn with a stored login against the same build never logged in (medians):")
        for key, label in stored:
            base = key.split(":")[1] if ":" in key else "nightdial"
            if base not in results:
                continue
            ratio = med([r["clock"] for r in results[key]]) / med([r["clock"] for r in results[base]])
            print(f"  {label}: {ratio:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
