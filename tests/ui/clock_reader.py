"""What a screen reader finds of the clock, through AT-SPI.

    clock_reader.py describe <pid> <description regex> [inside:<name> | width:<pixels>]
        the showing picture named "Clock" is described as the regex says,
        and its text is the same words with the live second in them; it
        lies inside an element of that name, or is that wide
    clock_reader.py announce <pid> <words>
        the description of that picture changes once, to words holding
        <words>, within 40 seconds, and not again for 2.5 seconds after
    clock_reader.py press <pid> <button name>
        presses a showing button through its action, as a reader's user can
"""
import re
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def app_of(pid, timeout=30):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except GLib.Error:
                pass
        time.sleep(0.2)
    fail("the program did not show up on the accessibility bus")


def find_all(node, keep, found=None):
    found = [] if found is None else found
    try:
        if keep(node):
            found.append(node)
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is not None:
                find_all(child, keep, found)
    except GLib.Error:
        pass  # a widget that went away while walking
    return found


def showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def clock_face(app, timeout=15):
    """The largest showing picture named "Clock"."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        faces = find_all(app, lambda n: n.get_role() == Atspi.Role.IMAGE and n.get_name() == "Clock" and showing(n))
        if faces:
            def area(n):
                e = n.get_extents(Atspi.CoordType.SCREEN)
                return e.width * e.height
            return max(faces, key=area)
        time.sleep(0.2)
    fail("no showing picture named Clock")


def press(app, name):
    buttons = find_all(app, lambda n: n.get_role() == Atspi.Role.PUSH_BUTTON and n.get_name() == name and showing(n))
    if not buttons:
        fail("no button " + name)
    if "Action" not in buttons[0].get_interfaces() or not Atspi.Action.do_action(buttons[0], 0):
        fail("the button %s cannot be pressed" % name)


def text_of(face):
    if "Text" not in face.get_interfaces():
        fail("the clock has no text")
    return Atspi.Text.get_text(face, 0, -1)


def check_face(face, pattern, where):
    description = face.get_description()
    if not re.fullmatch(pattern, description):
        fail("%s: the description is %r, expected %r" % (where, description, pattern))
    # The text is the same words with the live second in them.
    words = description.split(", ", 1)
    hhmm = re.match(r"(\d+:\d\d)(.*)", words[0])
    first = text_of(face)
    live = re.escape(hhmm.group(1)) + r":(\d\d)" + re.escape(hhmm.group(2)) + "".join(
        re.escape(", " + w) for w in words[1:])
    m1 = re.fullmatch(live, first)
    if not m1:
        fail("%s: the text is %r, not the description %r with its second" % (where, first, description))
    time.sleep(1.2)
    second = text_of(face)
    m2 = re.fullmatch(live, second)
    if m2 and m2.group(1) == m1.group(1):
        fail("%s: the text stayed %r for more than a second" % (where, second))
    print("%s: %r, text %r" % (where, description, first))


def announce(app, after):
    face = clock_face(app)
    changes = []

    def heard(event):
        if event.source == face:
            changes.append(face.get_description())
    listener = Atspi.EventListener.new(heard)
    listener.register("object:property-change:accessible-description")
    loop = GLib.MainLoop()
    deadline = time.monotonic() + 40

    def check():
        if any(after in c for c in changes) or time.monotonic() > deadline:
            # A little longer: a second announcement would come now.
            GLib.timeout_add(2500, loop.quit)
            return False
        return True
    GLib.timeout_add(100, check)
    loop.run()
    listener.deregister("object:property-change:accessible-description")
    if not changes or after not in changes[0]:
        fail("no announcement of %r: heard %r" % (after, changes))
    if len(changes) != 1:
        fail("the description changed %d times: %r" % (len(changes), changes))
    print("announced: %r" % changes[0])


def check_place(app, face, where):
    kind, _, value = where.partition(":")
    if kind == "width":
        # A page just opened may still be growing to its size, or not yet
        # be the largest face shown.
        end = time.monotonic() + 15
        width = face.get_extents(Atspi.CoordType.SCREEN).width
        while width != int(value) and time.monotonic() < end:
            time.sleep(0.1)
            face = clock_face(app)
            width = face.get_extents(Atspi.CoordType.SCREEN).width
        if width != int(value):
            fail("the clock is %d wide, expected %s" % (width, value))
    elif kind == "inside":
        def parents(face):
            names = []
            node = face.get_parent()
            while node is not None:
                names.append(node.get_name())
                node = node.get_parent()
            return names
        # The page just opened may not show its face yet.
        end = time.monotonic() + 15
        names = parents(face)
        while value not in names and time.monotonic() < end:
            time.sleep(0.1)
            face = clock_face(app)
            names = parents(face)
        if value not in names:
            fail("the clock is not inside %r but in %r" % (value, names))
    else:
        fail("unknown place " + where)
    return face


def main():
    command, pid, argument = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    app = app_of(pid)
    if command == "describe":
        face = clock_face(app)
        if len(sys.argv) > 4:
            face = check_place(app, face, sys.argv[4])
        check_face(face, argument, "clock")
    elif command == "announce":
        announce(app, argument)
    elif command == "press":
        press(app, argument)
    else:
        fail("unknown command " + command)


if __name__ == "__main__":
    main()
