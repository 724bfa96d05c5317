#!/usr/bin/python3
"""How much program time the clock has drawn: reads the "nightdial-tick
HH:MM:SS" lines (NIGHTDIAL_DEBUG_TIMING) the program wrote to FILE and
prints "<seconds from the first drawn second to the last> <seconds drawn>".

  program_time.py FILE

The clock draws each second when its timer fires, so the count says how far
the program's own timers got, and the span how far its wall clock moved.
"""
import re
import sys

TICK = re.compile(r"^nightdial-tick (\d\d):(\d\d):(\d\d) ")

span = 0
drawn = 0
last = None
for line in open(sys.argv[1], errors="replace"):
    m = TICK.match(line)
    if not m:
        continue
    second = (int(m.group(1)) * 60 + int(m.group(2))) * 60 + int(m.group(3))
    drawn += 1
    if last is not None:
        # Across midnight the next second is smaller.
        span += (second - last) % 86400
    last = second
print(span, drawn)
