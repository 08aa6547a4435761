#!/usr/bin/env python3
"""`make run` on a machine without a display: the program's main job shown
in a private X session.

Starts a virtual display with a tray host, the modem simulator behind COM
port 1 in a throw-away profile (settings, key map and an item due in the
next minute), and the program hidden in the tray. Waits for the page, prints
the simulator's transcript and the page-log line, opens the main window from
the tray icon, saves a picture of it under the build folder and says where,
and ends everything it started."""

import argparse
import datetime
import json
import os
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from private_x import wait_for  # noqa: E402
import trial_profile  # noqa: E402
import private_x  # noqa: E402

PROGRAM = "tamsel-quorvane"
TITLE = "Tamsel Quorvane 3.0"
MESSAGE = "HELLO FROM MAKE RUN"
PAGE_WAIT = 150  # seconds: the item's minute comes within two


def say(text):
    print(text, flush=True)


class Run(private_x.Session):
    def __init__(self, build_dir):
        super().__init__("tq-run-", own_groups=True)
        self.build_dir = os.path.abspath(build_dir)

    def start_session(self):
        display = self.start_display()
        self.env = self.private_environment(DISPLAY=display, QT_QPA_PLATFORM="xcb")
        private_x.start_tray_host(self.spawn, self.env)
        say(f"A private X display {display} with the tray host trayer.")

    def start_modem(self):
        link = self.path("modem")
        self.transcript = self.path("modem.log")
        modem = self.spawn([os.path.join(self.build_dir, "tools", "tq-modem-sim"), "--link", link,
                            "--transcript", self.transcript],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        if not private_x.first_line(modem).startswith("/dev/"):
            raise RuntimeError("the modem simulator did not start")
        say(f"The modem simulator at {link}, behind COM port 1.")
        return link

    def write_profile(self, modem):
        trial_profile.write_settings(self.path("config", PROGRAM), modem)
        # The item: the next minute that leaves the program time to start.
        now = datetime.datetime.now()
        due = now.replace(second=0, microsecond=0) + datetime.timedelta(minutes=1)
        if (due - now).total_seconds() < 20:
            due += datetime.timedelta(minutes=1)
        data = self.path("data", PROGRAM)
        os.makedirs(data)
        with open(os.path.join(data, due.strftime("%Y%m%d") + ".pdt"), "wb") as f:
            f.write(f'"{due:%H:%M}","{MESSAGE}"\r\n'.encode())
        say(f"A throw-away profile in {self.root}: complete settings and the item "
            f"{MESSAGE!r} today at {due:%H:%M}.")
        return due

    def tray_icons(self):
        return self.x("xdotool", "search", "--onlyvisible", "--class",
                      "QSystemTrayIconSys|" + PROGRAM).split()

    def page_log(self):
        try:
            with open(self.path("state", PROGRAM, "page-log.jsonl"), encoding="utf-8") as f:
                return [line.rstrip("\n") for line in f if line.strip()]
        except FileNotFoundError:
            return []

    def main_window(self):
        for window in self.x("xdotool", "search", "--onlyvisible", "--name",
                             "^" + TITLE + "$").split():
            if "QSystemTrayIconSys" not in self.x("xprop", "-id", window, "WM_CLASS"):
                return window
        return None


def run(build_dir):
    program = os.path.join(build_dir, "bin", PROGRAM)
    session = Run(build_dir)
    # Ctrl+C or a SIGTERM ends everything the run started too.
    for number in (signal.SIGINT, signal.SIGTERM):
        signal.signal(number, lambda *_: sys.exit(130))
    try:
        session.start_session()
        due = session.write_profile(session.start_modem())
        process = session.spawn([program], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not wait_for(session.tray_icons, 30):
            raise RuntimeError("the program's tray icon did not show")
        say(f"The program runs hidden in the tray (process {process.pid}); "
            f"waiting for {due:%H:%M}...")
        lines = wait_for(session.page_log, (due - datetime.datetime.now()).total_seconds()
                         + PAGE_WAIT, 0.5)
        if not lines:
            raise RuntimeError("no page was recorded")
        wait_for(lambda: "ATH" in open(session.transcript, encoding="latin-1").read(), 10)

        say("\nWhat the modem received (the simulator's transcript):")
        with open(session.transcript, encoding="latin-1") as f:
            for line in f:
                say("  " + line.rstrip("\n"))
        say("\nThe page log's line:\n  " + lines[-1])
        record = json.loads(lines[-1])

        # The main window, opened as a double-click on the tray icon opens it.
        icon = session.tray_icons()[0]
        session.x("xdotool", "mousemove", "--window", icon, "6", "6")
        time.sleep(0.2)
        session.x("xdotool", "click", "--repeat", "2", "--delay", "80", "1")
        window = wait_for(session.main_window, 15)
        if not window:
            raise RuntimeError("the main window did not open from the tray icon")
        time.sleep(1)  # drawn
        picture = os.path.join(session.build_dir, "make-run-main-window.png")
        subprocess.run([os.path.join(session.build_dir, "tools", "tq-screenshot"), picture,
                        str(int(window, 0))], env=session.env, check=True, timeout=30)
        say(f"\nA picture of the main window: {picture}")
        if record.get("outcome") != "sent":
            say(f"The page did not go through: {record.get('outcome')}")
            return 1
        return 0
    finally:
        session.close()
        say("Everything the run started has ended.")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default="build/release")
    args = parser.parse_args()
    missing = [tool for tool in ("Xvfb", "trayer", "xdotool", "xprop") if shutil.which(tool) is None]
    if missing:
        say("make run: missing " + ", ".join(missing) + " (make check installs them)")
        return 1
    try:
        return run(args.build_dir)
    except RuntimeError as failure:
        say(f"make run: {failure}")
        return 1


if __name__ == "__main__":
    sys.exit(main())
