#!/usr/bin/env python3
"""Runs the command-line examples of the README, as written, with the built
program on throw-away folders, so the README cannot drift from the program.

The examples are the lines of the code block under "## Command line" that
start with the program's name; a trailing "# ..." is the README's comment.
Each must end with status 0. Two are not run, for they need what a test
machine has not: a page sent now needs a modem, and --headless runs until it
is stopped; of those, every option must be one --help describes. The settings
are those of a user who has set up a modem. Exit status 0 when every example
ran as written.
"""
import argparse
import os
import re
import shlex
import subprocess
import sys
import tempfile

PROGRAM = "tamsel-quorvane"
NOT_RUN = {"--send": "needs a modem", "--headless": "runs until it is stopped"}

ROTA = """BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//example//rota//EN
BEGIN:VEVENT
UID:rota-1@example
DTSTART:20240318T073000
SUMMARY:On call
RRULE:FREQ=WEEKLY;BYDAY=MO
END:VEVENT
END:VCALENDAR
"""


def examples(readme):
    section = re.search(r"^## Command line\n(.*?)^## ", readme, re.S | re.M)
    if not section:
        sys.exit("README.md has no \"## Command line\" section")
    block = re.search(r"^```\n(.*?)^```", section.group(1), re.S | re.M)
    if not block:
        sys.exit("the command-line section has no code block")
    lines = []
    for line in block.group(1).splitlines():
        if line.startswith(PROGRAM + " "):
            lines.append(re.sub(r"\s+#.*$", "", line))
    return lines


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--readme", required=True)
    args = parser.parse_args()
    args.program = os.path.abspath(args.program)

    with open(args.readme, encoding="utf-8") as file:
        lines = examples(file.read())
    if not lines:
        sys.exit("no examples found")

    with tempfile.TemporaryDirectory(prefix="tq-readme-") as home:
        env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
            env.pop(name, None)
        for name, folder in (("XDG_DATA_HOME", "data"), ("XDG_CONFIG_HOME", "config"),
                             ("XDG_STATE_HOME", "state"), ("XDG_RUNTIME_DIR", "runtime")):
            env[name] = os.path.join(home, folder)
            os.makedirs(env[name], mode=0o700, exist_ok=True)
        # What the examples read: a PIN and a rota, beside them as a user has them.
        with open(os.path.join(home, "pin.txt"), "w") as file:
            file.write("1234\n")
        with open(os.path.join(home, "rota.ics"), "w") as file:
            file.write(ROTA)

        # The settings of a user who has set up a modem, as the examples assume.
        for setting in (["--set", "com-port", "1"],
                        ["--set", "paging-sequence", "ATDT5551234,,#<M>**,"]):
            subprocess.run([args.program] + setting, cwd=home, env=env, check=True,
                           capture_output=True, timeout=60)
        help_text = subprocess.run([args.program, "--help"], cwd=home, env=env,
                                   capture_output=True, text=True, timeout=60).stdout

        failed = 0
        for line in lines:
            words = shlex.split(line)
            skipped = next((why for option, why in NOT_RUN.items() if option in words), None)
            if skipped:
                # Not run: each of its options must be one the program describes.
                unknown = [w for w in words if w.startswith("--") and w not in help_text]
                print("%s: %s (not run: %s)" % ("FAILED" if unknown else "ok", line, skipped))
                if unknown:
                    failed += 1
                    print("  options --help does not describe: " + " ".join(unknown))
                continue
            command = shlex.quote(args.program) + line[len(PROGRAM):]
            run = subprocess.run(["bash", "-c", command], cwd=home, env=env,
                                 capture_output=True, text=True, timeout=60)
            print("%s: %s" % ("ok" if run.returncode == 0 else
                              "FAILED (status %d)" % run.returncode, line))
            if run.returncode != 0:
                failed += 1
                print(run.stderr.rstrip())
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
