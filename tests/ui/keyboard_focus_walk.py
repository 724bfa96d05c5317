#!/usr/bin/python3
"""Drives the real Nightdial window with real key presses (xdotool, through
XTEST) and reads through AT-SPI which control holds the keyboard focus.

  keyboard_focus_walk.py PID COMMAND...

Commands, run in order:
  press KEY          presses KEY (xdotool's key names, e.g. Tab, shift+Tab)
  expect ROLE:NAME   the focused control has that role and accessible name
  walk KEY N FILE    presses KEY N times, writing "role:name" of the focused
                     control after each press to FILE
  showing NAME       waits until a control called NAME is on screen
  toggles NAME       Space flips the checked state of the focused control,
                     which is called NAME
"""
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# What a screen reader follows: the focus events. A control made of inner
# widgets (a drop-down's button) reports the focus only this way.
_events = []


def _on_event(event):
    if event.type.startswith("focus") or event.detail1 == 1:
        _events.append(event.source)


_listener = Atspi.EventListener.new(_on_event)
_listener.register("object:state-changed:focused")
_listener.register("focus:")


def pump(seconds):
    context = GLib.MainContext.default()
    end = time.time() + seconds
    while time.time() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def find_app(pid, limit=20.0):
    end = time.time() + limit
    while time.time() < end:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_process_id() == pid:
                return app
        time.sleep(0.1)
    fail("the program did not appear on the accessibility bus")


def states(node):
    try:
        return node.get_state_set()
    except gi.repository.GLib.Error:
        return None


def walk(node, accept, depth=0):
    """The first showing accessible below node for which accept holds."""
    s = states(node)
    if s is None:
        return None
    if depth > 0 and not s.contains(Atspi.StateType.SHOWING):
        return None
    if accept(node, s):
        return node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            found = walk(child, accept, depth + 1)
            if found is not None:
                return found
    return None


def describe(node):
    if node is None:
        return "nothing"
    # Names and roles as the program has them now, not as first seen.
    node.clear_cache()
    return "%s:%s" % (node.get_role_name(), node.get_name())


def focused(app):
    """The accessible of the last focus event of this program when one came
    in since the last look, else the one whose state says it is focused."""
    pump(0.05)
    while _events:
        source = _events.pop()
        if source is not None and states(source) is not None and \
                states(source).contains(Atspi.StateType.SHOWING) and source.get_process_id() == app.get_process_id():
            _events.clear()
            _last[0] = source
            return source
    node = walk(app, lambda n, s: s.contains(Atspi.StateType.FOCUSED))
    if node is not None:
        _last[0] = node
        return node
    last = _last[0]
    # A drop-down keeps the focus it was last given without saying so again.
    if last is not None and states(last) is not None and states(last).contains(Atspi.StateType.SHOWING) and \
            last.get_role_name() == "combo box":
        return last
    return None


_last = [None]


def settle_focus(app, previous=None, limit=3.0):
    """The focused control once the focus has moved away from `previous`
    and stayed put for a moment."""
    end = time.time() + limit
    last = None
    while time.time() < end:
        now = describe(focused(app))
        if now != previous and now == last:
            return now
        last = now
        time.sleep(0.1)
    return last


def press(key):
    # No --window: that would send the key with XSendEvent, which a real
    # keyboard never does; without it xdotool goes through XTEST.
    subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True)


def named(app, name, extra=lambda s: True):
    return walk(app, lambda n, s: n.get_name() == name and extra(s))


def main():
    pid = int(sys.argv[1])
    args = sys.argv[2:]
    app = find_app(pid)
    current = settle_focus(app, limit=5.0)
    while args:
        command = args.pop(0)
        if command == "press":
            key = args.pop(0)
            press(key)
            time.sleep(0.3)
            current = describe(focused(app))
        elif command == "expect":
            want = args.pop(0)
            end = time.time() + 3.0
            while current != want and time.time() < end:
                time.sleep(0.1)
                current = describe(focused(app))
            if current != want:
                fail("focus is on %s, expected %s" % (current, want))
        elif command == "walk":
            key, count, path = args.pop(0), int(args.pop(0)), args.pop(0)
            with open(path, "w") as out:
                for _ in range(count):
                    press(key)
                    current = settle_focus(app, current)
                    out.write(current + "\n")
        elif command == "showing":
            name = args.pop(0)
            end = time.time() + 5.0
            while named(app, name) is None:
                if time.time() > end:
                    fail("nothing called %s is showing" % name)
                time.sleep(0.1)
        elif command == "toggles":
            # Space on the focused switch flips it.
            name = args.pop(0)
            node = focused(app)
            if node is None or node.get_name() != name:
                fail("focus is on %s, not on %s" % (describe(node), name))
            before = states(node).contains(Atspi.StateType.CHECKED)
            press("space")
            end = time.time() + 3.0
            while True:
                pump(0.05)
                node.clear_cache()
                if states(node).contains(Atspi.StateType.CHECKED) != before:
                    break
                if time.time() > end:
                    fail("Space did not change " + name)
                time.sleep(0.1)
        else:
            fail("unknown command " + command)


main()
