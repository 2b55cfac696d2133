#!/usr/bin/env python3
"""clock.py RESULT.json CMD [ARG...]: run CMD, write its wall time (seconds,
perf_counter around spawn and wait), CPU time (user + system seconds), exit
status and max RSS (KiB, from wait4) to RESULT.json, and exit with CMD's
status. Python's own start-up is
outside the measured time."""
import json
import os
import sys
import time

result, cmd = sys.argv[1], sys.argv[2:]
t0 = time.perf_counter()
try:
    pid = os.posix_spawnp(cmd[0], cmd, os.environ)
except OSError as e:
    print(f"clock.py: {cmd[0]}: {e}", file=sys.stderr)
    sys.exit(127)
_, status, usage = os.wait4(pid, 0)
wall = time.perf_counter() - t0
code = os.waitstatus_to_exitcode(status)
with open(result, "w") as f:
    json.dump({"wall": wall, "cpu": usage.ru_utime + usage.ru_stime,
               "status": code, "maxrss_kb": usage.ru_maxrss}, f)
sys.exit(code if code >= 0 else 128 - code)
