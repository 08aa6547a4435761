#!/usr/bin/env python3
"""`make run` on a machine without a display, checked: tools/run_without_display.py
run with DISPLAY unset prints the modem's transcript of the page at its
minute, the page log's line and the path of a picture of the main window
that is there, and leaves no process of its throw-away profile behind.

Exits 77 (a skipped test) when the X tools are missing."""

import argparse
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, os.pardir, os.pardir, "tools", "run_without_display.py")


def processes_naming(text):
    """The processes whose command line holds `text`."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if text.encode() in f.read():
                    found.append(pid)
        except OSError:
            pass
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", required=True)
    args = parser.parse_args()
    missing = [t for t in ("Xvfb", "trayer", "xdotool", "xprop") if shutil.which(t) is None]
    if missing:
        print("skipped: missing " + ", ".join(missing) + " (make check installs them)")
        return 77
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    run = subprocess.run([sys.executable, SCRIPT, "--build-dir", args.build_dir], env=env,
                         capture_output=True, text=True, timeout=280)
    print(run.stdout + run.stderr)
    profile = re.search(r"A throw-away profile in (\S+):", run.stdout)
    picture = re.search(r"A picture of the main window: (\S+)", run.stdout)
    checks = [
        (run.returncode == 0, "the run ends with status 0"),
        (all(f"  {command}" in run.stdout.splitlines() for command in ("AT", "ATH")),
         "the transcript of the page is printed"),
        ('"outcome":"sent"' in run.stdout, "the page log's line says the page was sent"),
        (picture is not None and os.path.getsize(picture.group(1)) > 0,
         "the picture of the main window is where the run says"),
        (profile is not None and not processes_naming(profile.group(1)),
         "no process of the run's profile is left"),
    ]
    for passed, text in checks:
        print(("ok: " if passed else "FAILED: ") + text)
    return 0 if all(passed for passed, _ in checks) else 1


if __name__ == "__main__":
    sys.exit(main())
