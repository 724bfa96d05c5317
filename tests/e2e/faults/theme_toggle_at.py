#!/usr/bin/python3
"""Prints "X Y", the screen middle of the theme toggle of the Nightdial
window of process PID, found through AT-SPI by its accessible name
("Theme").

  theme_toggle_at.py PID
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "real_login"))
import press_by_name as driver  # noqa: E402
from press_by_name import Atspi  # noqa: E402


def main():
    app = driver.find_app(int(sys.argv[1]))

    def accept(node):
        if driver.name_of(node) != "Theme" or node.get_role_name() != "push button":
            return False
        e = node.get_extents(Atspi.CoordType.SCREEN)
        # Not placed yet: GTK gives the lowest integer as its position.
        return e.width > 0 and e.height > 0 and e.x > -100000 and e.y > -100000

    e = driver.settled_extents(app, accept, "the theme toggle")
    print(e.x + e.width // 2, e.y + e.height // 2)


if __name__ == "__main__":
    main()
