#!/usr/bin/python3
"""Drives the real Nightdial window with real pointer clicks (xdotool, through
XTEST) on controls it finds by accessible name through AT-SPI.

  press_by_name.py PID COMMAND...

Commands, run in order:
  click NAME         waits until a control called NAME is showing, then
                     clicks its middle
  showing NAME       waits until something called NAME is showing
  containing TEXT    waits until something showing has TEXT in its name
  text TEXT          as containing, and prints that whole name
  lacking TEXT       waits until nothing showing has TEXT in its name
  gone NAME          waits until nothing called NAME is showing
  field NAME         clicks into the text field called NAME (not a label
                     or heading of the same name)
  type TEXT          types TEXT with real key events into the control
                     that has the keyboard focus
  holding TEXT       waits until the text field with the keyboard focus
                     holds exactly TEXT
  key KEYS           presses a key or a combination ("Return", "Tab")
Every wait gives up after NIGHTDIAL_DRIVER_WAIT seconds (60).
"""
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

WAIT = float(os.environ.get("NIGHTDIAL_DRIVER_WAIT", "60"))
TEXT_FIELDS = {"text", "password text", "entry"}
CLICKABLE = {"push button", "toggle button", "link", "menu item", "label", "list item", "panel", "filler",
             "text", "password text", "entry"}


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


def showing_nodes(node, depth=0):
    try:
        node.clear_cache()
        s = node.get_state_set()
    except gi.repository.GLib.Error:
        return
    if depth > 0 and not s.contains(Atspi.StateType.SHOWING):
        return
    yield node
    # The tree changes while it is walked (a page is replaced): a node that
    # is gone by the time it is asked ends its branch, and the caller's wait
    # walks again.
    try:
        count = node.get_child_count()
    except gi.repository.GLib.Error:
        return
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except gi.repository.GLib.Error:
            return
        if child is not None:
            yield from showing_nodes(child, depth + 1)


def name_of(node):
    try:
        return node.get_name() or ""
    except gi.repository.GLib.Error:
        return ""


def first(app, accept):
    for node in showing_nodes(app):
        try:
            if accept(node):
                return node
        except gi.repository.GLib.Error:
            continue  # gone while it was looked at
    return None


def wait_for(app, accept, what):
    end = time.time() + WAIT
    while time.time() < end:
        node = first(app, accept)
        if node is not None:
            return node
        time.sleep(0.2)
    names = sorted({"%s:%s" % (n.get_role_name(), name_of(n)) for n in showing_nodes(app) if name_of(n)})
    fail("%s did not show within %.0f s; showing: %s" % (what, WAIT, ", ".join(names)))


def settled_extents(app, accept, what):
    """The screen extents of the first showing node that `accept` takes, once
    they stay the same for a moment: a window just mapped may still be moved
    by the window manager, and a click at its first place would miss."""
    end = time.time() + WAIT
    while True:
        node = wait_for(app, accept, what)
        try:
            e = node.get_extents(Atspi.CoordType.SCREEN)
            time.sleep(0.15)
            again = node.get_extents(Atspi.CoordType.SCREEN)
        except gi.repository.GLib.Error:
            continue  # gone while it was looked at
        if (e.x, e.y, e.width, e.height) == (again.x, again.y, again.width, again.height):
            return e
        if time.time() > end:
            fail("%s kept moving" % what)


def named(name):
    return lambda n: name_of(n) == name


def click(app, name, roles=CLICKABLE):
    def accept(node):
        if name_of(node) != name:
            return False
        extents = node.get_extents(Atspi.CoordType.SCREEN)
        # A window not placed yet has no screen position: GTK gives the
        # lowest integer then.
        return extents.width > 0 and extents.height > 0 and extents.x > -100000 and extents.y > -100000
    # A control of the name that can take a click, before a label inside it,
    # once it stays where it is: a window just mapped may still be moved by
    # the window manager, and a click at its first place would miss.
    e = settled_extents(app, lambda n: accept(n) and n.get_role_name() in roles, "a control called " + name)
    x, y = e.x + e.width // 2, e.y + e.height // 2
    # No --window: that would send the events with XSendEvent, which a real
    # pointer never does; without it xdotool goes through XTEST.
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y)], check=True)
    time.sleep(0.1)
    subprocess.run(["xdotool", "click", "1"], check=True)


def focused_text(app):
    for node in showing_nodes(app):
        try:
            if node.get_role_name() in TEXT_FIELDS and node.get_state_set().contains(Atspi.StateType.FOCUSED):
                return Atspi.Text.get_text(node, 0, -1)
        except gi.repository.GLib.Error:
            continue  # gone while it was looked at
    return None


def main():
    pid = int(sys.argv[1])
    args = sys.argv[2:]
    app = find_app(pid)
    while args:
        command, argument = args.pop(0), args.pop(0)
        if command == "click":
            click(app, argument)
            time.sleep(0.3)
        elif command == "showing":
            wait_for(app, named(argument), "something called " + argument)
        elif command == "containing":
            wait_for(app, lambda n: argument in name_of(n), "a name containing " + argument)
        elif command == "text":
            print(name_of(wait_for(app, lambda n: argument in name_of(n), "a name containing " + argument)),
                  flush=True)
        elif command == "lacking":
            end = time.time() + WAIT
            while first(app, lambda n: argument in name_of(n)) is not None:
                if time.time() > end:
                    fail("a name containing %s is still showing" % argument)
                time.sleep(0.2)
        elif command == "field":
            click(app, argument, TEXT_FIELDS)
            time.sleep(0.2)
        elif command == "type":
            # No --window here either: the keys go through XTEST to the
            # focused window, as a keyboard's would.
            subprocess.run(["xdotool", "type", "--delay", "40", "--", argument], check=True)
            time.sleep(0.2)
        elif command == "holding":
            end = time.time() + WAIT
            while (held := focused_text(app)) != argument:
                if time.time() > end:
                    fail("the focused field holds %r, not %r" % (held, argument))
                time.sleep(0.2)
        elif command == "key":
            subprocess.run(["xdotool", "key", "--clearmodifiers", argument], check=True)
            time.sleep(0.2)
        elif command == "gone":
            end = time.time() + WAIT
            while first(app, named(argument)) is not None:
                if time.time() > end:
                    fail("%s is still showing" % argument)
                time.sleep(0.2)
        else:
            fail("unknown command " + command)


if __name__ == "__main__":
    main()
