#!/usr/bin/env python3
"""Writes the manual page as the build does and reads it as a user would:
`man -l` at MANWIDTH=80 shows every line within 80 columns, the sections a
manual page has (NAME, SYNOPSIS, DESCRIPTION, EXIT STATUS, ENVIRONMENT,
FILES, SEE ALSO), each command --help names with its own part, the help
document and the user service; groff reads it without a warning, and
options come out as a shell takes them (plain "-", no typographic hyphen).

Exits 77 (a skipped test) where man or groff is missing."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "ENVIRONMENT", "FILES", "SEE ALSO"]
failures = []


def check(condition, text, detail=""):
    print(("ok: " if condition else "FAILED: ") + text +
          (f"\n{detail}" if detail and not condition else ""), flush=True)
    if not condition:
        failures.append(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--writer", required=True, help="tq-man-page")
    parser.add_argument("--program", required=True, help="the program, for its --help")
    args = parser.parse_args()
    if not shutil.which("man") or not shutil.which("groff"):
        print("skipped: man or groff is missing (make check installs man-db)")
        return 77

    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(MANWIDTH="80", LC_ALL="C.UTF-8", MAN_KEEP_FORMATTING="")
    with tempfile.TemporaryDirectory(prefix="tq-man-") as work:
        page = os.path.join(work, "tamsel-quorvane.1")
        subprocess.run([args.writer, page], check=True)
        shown = subprocess.run(["man", "-l", page], capture_output=True, text=True, env=env,
                               timeout=60)
        check(shown.returncode == 0, "man -l shows the page", shown.stderr)
        lines = shown.stdout.splitlines()
        wide = [line for line in lines if len(line) > 80]
        check(not wide, "every line is within 80 columns", "\n".join(wide))

        headings = [line for line in lines if re.fullmatch(r"[A-Z][A-Z ]+", line)]
        check([h for h in headings if h in SECTIONS] == SECTIONS,
              "the sections of a manual page, in order", repr(headings))
        text = shown.stdout
        description = text[text.find("\nDESCRIPTION\n"):text.find("\nEXIT STATUS\n")]
        help_text = subprocess.run([args.program, "--help"], capture_output=True, text=True,
                                   env=env, timeout=60).stdout
        commands = re.findall(r"^  (?:-\w, )?(--[\w-]+)", help_text.split("\nOptions of")[0],
                              re.M)
        check(len(commands) >= 14, "--help names the commands", help_text)
        for command in commands:
            check(re.search(r"^ {7}(-\w, )?" + re.escape(command) + r"\b", description, re.M),
                  f"{command} has its own part in DESCRIPTION")
        check("Lumrik.html" in text, "it names the help document")
        check("tamsel-quorvane-headless.service" in text.replace("\n", "").replace(" ", ""),
              "it names the systemd user service")
        check("\u2010" not in text and "--headless" in text,
              "options are written with plain minus signs")

        warned = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z", page],
                                capture_output=True, text=True, timeout=60)
        check(warned.returncode == 0 and not warned.stderr.strip(),
              "groff reads it without a warning", warned.stderr)

    print(f"{len(failures)} checks failed" if failures else "the manual page reads well")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
