#!/usr/bin/env python3
"""Reads the program's iCalendar export with a second reader, Python's
icalendar module, and checks that each item falls on the same dates at the
same local time there as in the program's own day list (--list).

Exits 77 (a skipped test) when the module is not installed."""

import argparse
import datetime
import json
import os
import subprocess
import sys
import tempfile

try:
    import icalendar
    from dateutil import rrule
except ImportError as missing:
    print(f"skipped: {missing.name} is not installed (Debian package python3-icalendar)")
    sys.exit(77)

ITEMS = [  # kind, date, time, message
    ("once", "2024-03-15", "08:30", "CALL HOME"),
    ("once", "2024-01-01", "00:00", "MIDNIGHT"),
    ("weekly", "2024-03-15", "16:00", "TEAM CALL"),
    ("weekly", "2024-03-11", "00:00", "MONDAY MIDNIGHT"),
    ("monthly", "2024-01-31", "23:59", "LAST OF THE MONTH"),
    ("monthly", "2024-03-01", "06:00", "RENT"),
    ("yearly", "2024-02-29", "12:00", "LEAP DAY"),
    ("yearly", "2024-12-31", "23:59", "YEAR END"),
]
DATES = ["2024-01-01", "2024-01-31", "2024-02-29", "2024-03-01", "2024-03-11", "2024-03-15",
         "2024-03-31", "2024-04-30", "2024-12-31", "2025-02-28", "2025-03-01", "2028-02-29"]


def run(program, env, *arguments):
    result = subprocess.run([program, *arguments], env=env, capture_output=True, timeout=30)
    if result.returncode != 0:
        sys.exit(f"{' '.join(arguments)}: exit {result.returncode}: {result.stderr.decode()}")
    return result.stdout


def occurrences(calendar, day):
    """The (time, message) of every event the second reader puts on `day`."""
    found = []
    start_of_day = datetime.datetime.combine(day, datetime.time())
    for event in calendar.walk("VEVENT"):
        start = event.get("dtstart").dt
        if start.tzinfo is not None:
            sys.exit(f"{event.get('summary')}: not in floating local time")
        if event.get("rrule"):
            rule = rrule.rrulestr(event.get("rrule").to_ical().decode(), dtstart=start)
            moments = rule.between(start_of_day, start_of_day + datetime.timedelta(days=1),
                                   inc=True)
            moments = [m for m in moments if m.date() == day]
        else:
            moments = [start] if start.date() == day else []
        found += [(m.strftime("%H:%M"), str(event.get("summary"))) for m in moments]
    return sorted(found)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True)
    options = parser.parse_args()
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        for name, sub in (("XDG_DATA_HOME", "data"), ("XDG_CONFIG_HOME", "config"),
                          ("XDG_STATE_HOME", "state"), ("XDG_RUNTIME_DIR", "runtime")):
            env[name] = os.path.join(home, sub)
            os.makedirs(env[name], mode=0o700)
        for kind, date, time, message in ITEMS:
            run(options.program, env, "--add", "--kind", kind, "--date", date, "--time", time,
                message)
        calendar = icalendar.Calendar.from_ical(run(options.program, env, "--export-ics", "-"))
        failures = 0
        for date in DATES:
            listed = sorted((item["time"], item["message"]) for item in
                            json.loads(run(options.program, env, "--list", date, "--json")))
            read = occurrences(calendar, datetime.date.fromisoformat(date))
            if listed != read:
                failures += 1
                print(f"{date}: the program lists {listed}, the second reader reads {read}")
        events = len(list(calendar.walk("VEVENT")))
        if events != len(ITEMS):
            failures += 1
            print(f"{events} events for {len(ITEMS)} items")
        print(f"{len(DATES)} dates compared, {failures} differ")
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
