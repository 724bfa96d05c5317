#!/usr/bin/python3
"""Reads the real Nightdial program through AT-SPI the way a screen reader
does: whole walks of its accessible tree, and the states and places of
controls found by role and name.

  accessibility_reader.py PID STDERR COMMAND...

STDERR is the file the program writes its standard error to. Commands, run
in order (ROLE:NAME as AT-SPI gives them, e.g. "push button:Clock"):
  walk               walks the whole tree, every node's name, role, states,
                     extents and children, as a screen reader's review
                     does; fails on any GLib critical (or sanitizer error)
                     the program has printed since it started
  has ROLE:NAME STATES
                     waits until a showing node ROLE:NAME has each of the
                     comma-separated STATES (AT-SPI's names: selected,
                     focused, ...); "-selected" asks that it lacks one
  focused ROLE:NAME  waits until the one showing node that reports the
                     keyboard focus is ROLE:NAME
  placed ROLE:NAME   waits until ROLE:NAME is showing at a place inside its
                     window, and prints its middle as "x y"
  links ROLE:NAME... waits until the showing links are exactly these, in
                     the order they stand (ROLE is "link")
Every wait gives up after NIGHTDIAL_DRIVER_WAIT seconds (60).
"""
import os
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

WAIT = float(os.environ.get("NIGHTDIAL_DRIVER_WAIT", "60"))


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def find_app(pid):
    end = time.time() + WAIT
    while time.time() < end:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_process_id() == pid:
                return app
        time.sleep(0.2)
    fail("the program did not appear on the accessibility bus")


def describe(node):
    return "%s:%s" % (node.get_role_name(), node.get_name() or "")


def state_names(states):
    return {Atspi.StateType(s).value_nick for s in states.get_states()}


def nodes(node, depth=0, showing_only=True):
    """Every node below `node` (its showing ones unless told otherwise),
    with a fresh look at each: a node gone meanwhile ends its branch."""
    try:
        node.clear_cache()
        states = node.get_state_set()
        count = node.get_child_count()
    except GLib.Error:
        return
    if depth > 0 and showing_only and not states.contains(Atspi.StateType.SHOWING):
        return
    yield node, states
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except GLib.Error:
            return
        if child is not None:
            yield from nodes(child, depth + 1, showing_only)


def criticals(path):
    try:
        with open(path, errors="replace") as f:
            return [line.rstrip() for line in f if "CRITICAL" in line or "ERROR: AddressSanitizer" in line]
    except FileNotFoundError:
        return []


def walk(app, stderr_path):
    count = 0
    for node, states in nodes(app, showing_only=False):
        count += 1
        try:
            describe(node)
            state_names(states)
            if node.get_role() != Atspi.Role.APPLICATION:
                node.get_extents(Atspi.CoordType.SCREEN)
            node.get_index_in_parent()
            node.get_attributes()
        except GLib.Error:
            continue  # gone while it was read
    # The walk's answers are in: anything the program said meanwhile is
    # in its standard error by now.
    time.sleep(0.3)
    found = criticals(stderr_path)
    if found:
        fail("after a walk of %d nodes the program has printed %d criticals, the first: %s" %
             (count, len(found), found[0]))
    print("walked %d nodes" % count, flush=True)


def wait_until(app, check, what):
    end = time.time() + WAIT
    last = None
    while time.time() < end:
        answer, last = check()
        if answer is not None:
            return answer
        time.sleep(0.2)
    fail("%s within %.0f s; %s" % (what, WAIT, last))


def showing_named(app, wanted):
    for node, states in nodes(app):
        try:
            if describe(node) == wanted:
                yield node, states
        except GLib.Error:
            continue


def has(app, wanted, expected):
    def check():
        seen = []
        for node, states in showing_named(app, wanted):
            names = state_names(states)
            seen.append(sorted(names))
            if all((e[1:] not in names) if e.startswith("-") else (e in names) for e in expected):
                return True, None
        return None, "showing %s: %s" % (wanted, seen or "none")
    wait_until(app, check, "%s did not report %s" % (wanted, " ".join(expected)))


def focused(app, wanted):
    def check():
        holders = []
        for node, states in nodes(app):
            try:
                if states.contains(Atspi.StateType.FOCUSED):
                    holders.append(describe(node))
            except GLib.Error:
                continue
        if holders == [wanted]:
            return True, None
        return None, "reporting the focus: %s" % (holders or "nothing")
    wait_until(app, check, "the focus was not reported on %s" % wanted)


def window_of(node):
    while node is not None and node.get_role() not in (Atspi.Role.FRAME, Atspi.Role.DIALOG, Atspi.Role.WINDOW):
        node = node.get_parent()
    return node


def placed(app, wanted):
    def check():
        for node, _ in showing_named(app, wanted):
            try:
                e = node.get_extents(Atspi.CoordType.SCREEN)
                w = window_of(node).get_extents(Atspi.CoordType.SCREEN)
            except (GLib.Error, AttributeError):
                continue
            inside = e.width > 0 and e.height > 0 and e.x >= w.x and e.y >= w.y and \
                e.x + e.width <= w.x + w.width and e.y + e.height <= w.y + w.height
            if inside:
                return "%d %d" % (e.x + e.width // 2, e.y + e.height // 2), None
            return None, "%s at %d,%d %dx%d, its window at %d,%d %dx%d" % (
                wanted, e.x, e.y, e.width, e.height, w.x, w.y, w.width, w.height)
        return None, "nothing showing is called %s" % wanted
    print(wait_until(app, check, "%s was not placed inside its window" % wanted), flush=True)


def links(app, wanted):
    def check():
        shown = []
        for node, _ in nodes(app):
            try:
                if node.get_role() == Atspi.Role.LINK:
                    shown.append(describe(node))
            except GLib.Error:
                continue
        if shown == wanted:
            return True, None
        return None, "the links: %s" % shown
    wait_until(app, check, "the links were not %s" % wanted)


def main():
    pid, stderr_path = int(sys.argv[1]), sys.argv[2]
    args = sys.argv[3:]
    app = find_app(pid)
    while args:
        command = args.pop(0)
        if command == "walk":
            walk(app, stderr_path)
        elif command == "has":
            wanted, expected = args.pop(0), args.pop(0).split(",")
            has(app, wanted, expected)
        elif command == "focused":
            focused(app, args.pop(0))
        elif command == "placed":
            placed(app, args.pop(0))
        elif command == "links":
            wanted = []
            while args and args[0].startswith("link:"):
                wanted.append(args.pop(0))
            links(app, wanted)
        else:
            fail("unknown command " + command)

if __name__ == "__main__":
    main()
