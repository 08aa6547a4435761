#!/usr/bin/env python3
"""What the program costs to start and to keep in memory, beside a floor.

    bench/shell/startup_footprint.py [--build-dir build/release] [--runs 5] [--settle 3]

Starts three programs (--json FILE also writes the medians there), each once to warm the file cache (not counted) and
then --runs times, taking turns, and reports the median and the range of

  start        wall time from spawning the process to its readiness signal
               (below, and printed with the figures)
  peak RSS     VmHWM of /proc/<pid>/status, --settle seconds after ready
  settled RSS  VmRSS of /proc/<pid>/status at the same moment
  of it anon   RssAnon, the part not backed by files (heap, stacks; the rest
               is mostly shared library pages, shared with other Qt programs)

for

  headless  BUILD/bin/tamsel-quorvane --headless without any display; ready
            at its first line on standard error, "scheduling the items of
            ...", written once today's schedule is set up, just before its
            event loop runs
  floor     BUILD/bench/shell/tq-core-floor, a bare QCoreApplication with a
            one-second precise timer; ready at its line "event loop running",
            written from the event loop's first pass
  desktop   BUILD/bin/tamsel-quorvane started hidden in the tray of a private
            X session (Xvfb with the tray host trayer); ready when the tray
            host has embedded its icon, seen as the X server's ReparentNotify
            of the program's icon window (watched with xev, no polling)

Both copies of the program run on complete settings in temporary XDG folders:
COM port 1 mapped to the modem simulator on a pseudo-terminal, the delivered
key map, a few one-time items today, none due within half an hour. The
desktop column is left out, saying why, when Xvfb, trayer, xdotool, xev,
xprop, xwininfo or stdbuf is missing. The figures are only reported; a
program that does not get ready within 30 s, ends early or (desktop) shows a
window stops the script with the reason. Every process the script starts is
ended before it exits, on errors and on SIGINT or SIGTERM too.
"""

import argparse
import datetime
import json
import os
import queue
import re
import select
import shutil
import signal
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                                "tools"))
import trial_profile  # noqa: E402
import private_x  # noqa: E402  (the private X session, shared with the end-to-end tests)

PROGRAM = "tamsel-quorvane"
FLOOR = "tq-core-floor"
X_TOOLS = ("Xvfb", "trayer", "xdotool", "xev", "xprop", "xwininfo", "stdbuf")
ITEM_TIMES = ("06:00", "09:30", "12:15", "15:45", "20:00", "23:30")
READY = {
    "headless": 'first line on stderr "scheduling the items of ..." (before its event loop runs)',
    "floor": 'its line "event loop running" (from the event loop\'s first pass)',
    "desktop": "tray icon embedded by trayer (X ReparentNotify of its icon window)",
}


def log(text):
    print(text, file=sys.stderr, flush=True)


class Session(private_x.Session):
    """Temporary folders, the processes started in them and an optional X session."""

    def __init__(self, build_dir):
        super().__init__("tq-bench-start-", quiet=True)
        self.build_dir = build_dir
        self.root_window = None
        self.reparents = queue.Queue()  # (monotonic time, window, parent) from xev
        # The headless runs see no display; the desktop's runs get desktop_env().
        self.env = self.private_environment(TZ="UTC", LC_ALL="C.UTF-8", LANG="C.UTF-8")
        self.env.pop("DISPLAY", None)

    # -- the program's settings and items ------------------------------------
    def prepare_program(self):
        """Complete settings with the modem simulator behind COM1, the
        delivered key map and a few one-time items today, none due soon."""
        link = self.path("modem")
        modem = self.spawn([os.path.join(self.build_dir, "tools", "tq-modem-sim"), "--link", link],
                           stdout=subprocess.PIPE, text=True)
        if not private_x.first_line(modem).startswith("/dev/"):
            raise RuntimeError("the modem simulator did not start")

        trial_profile.write_settings(self.path("config", PROGRAM), link)

        data = self.path("data", PROGRAM)
        os.makedirs(data)
        shutil.copy(os.path.join(self.build_dir, "share", PROGRAM, "KeyMap.dat"), data)
        now = datetime.datetime.now(datetime.timezone.utc).replace(tzinfo=None)
        items = 0
        with open(os.path.join(data, now.strftime("%Y%m%d") + ".pdt"), "wb") as f:
            for number, text in enumerate(ITEM_TIMES):
                due = datetime.datetime.combine(now.date(), datetime.time.fromisoformat(text))
                if -60 <= (due - now).total_seconds() <= 30 * 60:
                    continue  # could come due while the script runs
                f.write(f'"{text}","CALL HOME {number}"\r\n'.encode())
                items += 1
        return items

    # -- the X session for the desktop program -------------------------------
    def start_x(self):
        self.start_display()
        self.root_window = int(re.search(r"Window id: (0x[0-9a-f]+)",
                                         self.x("xwininfo", "-root")).group(1), 16)
        private_x.start_tray_host(self.spawn, self.desktop_env(), settle=1)
        # Every window taken away from the root window (a tray icon being
        # embedded), timed as the event arrives. stdbuf: xev's output is a pipe.
        xev = self.spawn(["stdbuf", "-oL", "xev", "-root", "-event", "substructure"],
                         env=self.desktop_env(), stdout=subprocess.PIPE, text=True)
        threading.Thread(target=self.read_reparents, args=(xev.stdout,), daemon=True).start()

    def read_reparents(self, stream):
        for line in stream:
            found = re.search(r"window (0x[0-9a-f]+), parent (0x[0-9a-f]+)", line)
            if found:
                self.reparents.put((time.monotonic(), int(found.group(1), 16),
                                    int(found.group(2), 16)))

    def desktop_env(self):
        return dict(self.env, DISPLAY=self.display, QT_QPA_PLATFORM="xcb")

    def x(self, *argv):
        return super().x(*argv, env=self.desktop_env())

    def window_pid(self, window):
        found = re.search(r"= (\d+)", self.x("xprop", "-id", str(window), "_NET_WM_PID"))
        return int(found.group(1)) if found else None

    # -- one run -------------------------------------------------------------
    def run_on_stderr(self, argv, ready_text, settle):
        """Runs argv until a line of its standard error contains ready_text."""
        started = time.monotonic()
        process = self.spawn(argv, stderr=subprocess.PIPE)
        try:
            lines = LineReader(process.stderr.fileno())
            ready = lines.wait_for(ready_text, started + 30)
            if ready is None:
                raise RuntimeError(f"{argv[0]}: no line with {ready_text!r} within 30 s "
                                   f"(status {process.poll()}): {lines.text()!r}")
            lines.drain_for(settle)  # a program blocked on a full pipe would not settle
            return ready - started, footprint(process)
        finally:
            private_x.end(process)
            process.stderr.close()

    def run_desktop(self, program, settle):
        """Runs the desktop program until the tray host embedded its icon."""
        while not self.reparents.empty():  # left over from the last run's end
            self.reparents.get_nowait()
        errors = open(self.path("desktop-stderr.log"), "wb")
        started = time.monotonic()
        process = self.spawn([program], env=self.desktop_env(), stderr=errors)
        try:
            deadline = started + 30
            while True:
                try:
                    when, window, parent = self.reparents.get(
                        timeout=max(0.01, deadline - time.monotonic()))
                except queue.Empty:
                    raise RuntimeError(f"{program}: no tray icon embedded within 30 s "
                                       f"(status {process.poll()})") from None
                if parent != self.root_window and self.window_pid(window) == process.pid:
                    break
            time.sleep(settle)
            shown = [w for w in self.x("xdotool", "search", "--onlyvisible", "--pid",
                                       str(process.pid)).split() if int(w) != window]
            if shown:
                raise RuntimeError(f"{program}: did not start hidden, windows shown: {shown}")
            return when - started, footprint(process)
        finally:
            private_x.end(process)
            errors.close()


class LineReader:
    """The lines a process writes to a pipe, each timed as it is read."""

    def __init__(self, fd):
        self.fd = fd
        self.buffer = b""
        self.lines = []

    def read(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], max(0, timeout))
        if not ready:
            return True
        chunk = os.read(self.fd, 65536)
        now = time.monotonic()
        self.buffer += chunk
        *complete, self.buffer = self.buffer.split(b"\n")
        self.lines += [(now, line.decode(errors="replace")) for line in complete]
        return bool(chunk)

    def wait_for(self, text, deadline):
        searched = 0
        while True:
            for when, line in self.lines[searched:]:
                if text in line:
                    return when
            searched = len(self.lines)
            if time.monotonic() >= deadline or not self.read(deadline - time.monotonic()):
                return None

    def drain_for(self, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if not self.read(deadline - time.monotonic()):
                time.sleep(max(0, deadline - time.monotonic()))

    def text(self):
        return "\n".join(line for _, line in self.lines) + self.buffer.decode(errors="replace")


def footprint(process):
    """Peak, current and current anonymous resident set size in KiB of a
    running process."""
    if process.poll() is not None:
        raise RuntimeError(f"{process.args[0]} ended with status {process.returncode}")
    fields = {}
    with open(f"/proc/{process.pid}/status") as f:
        for line in f:
            name, _, rest = line.partition(":")
            fields[name] = rest.split()
    return int(fields["VmHWM"][0]), int(fields["VmRSS"][0]), int(fields["RssAnon"][0])


def summary(values, scale, digits):
    low, middle, high = min(values), statistics.median(values), max(values)
    return f"{middle * scale:.{digits}f} [{low * scale:.{digits}f}-{high * scale:.{digits}f}]"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default="build/release")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--settle", type=float, default=3.0,
                        help="seconds from ready to reading the memory figures")
    parser.add_argument("--json", help="also write the medians to this file (bench/figures.py)")
    args = parser.parse_args()
    build = os.path.abspath(args.build_dir)
    program = os.path.join(build, "bin", PROGRAM)
    floor = os.path.join(build, "bench", "shell", FLOOR)
    for needed in (program, floor, os.path.join(build, "tools", "tq-modem-sim")):
        if not os.access(needed, os.X_OK):
            sys.exit(f"no {needed}: build it first "
                     f"(cmake --build --preset release --target {os.path.basename(needed)})")
    missing_x = [tool for tool in X_TOOLS if shutil.which(tool) is None]

    # SIGTERM ends the script as Ctrl+C does: through the clean-up below.
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(128 + number))
    session = Session(build)
    try:
        items = session.prepare_program()
        columns = {
            "headless": lambda: session.run_on_stderr([program, "--headless"],
                                                      "scheduling the items of ", args.settle),
            "floor": lambda: session.run_on_stderr([floor], "event loop running", args.settle),
        }
        if not missing_x:
            session.start_x()
            columns["desktop"] = lambda: session.run_desktop(program, args.settle)
        results = {name: [] for name in columns}
        for turn in range(args.runs + 1):
            for name, run in columns.items():
                log(f"{name}: {'warm-up' if turn == 0 else f'run {turn} of {args.runs}'}")
                figures = run()
                if turn > 0:
                    results[name].append(figures)
    finally:
        session.close()

    print(f"Start and memory, median [min-max] of {args.runs} runs after one warm-up each; "
          f"memory read {args.settle:g} s after ready")
    print(f"({datetime.date.today()}, {os.cpu_count()} cores, {build}; "
          f"complete settings, {items} items today)")
    names = list(columns) + ([] if "desktop" in columns else ["desktop"])
    width = 22
    print(f"{'':<18}" + "".join(f"{name:>{width}}" for name in names))
    rows = (("start (ms)", 0, 1000, 0), ("peak RSS (MiB)", 1, 1 / 1024, 1),
            ("settled RSS (MiB)", 2, 1 / 1024, 1), ("  of it anon (MiB)", 3, 1 / 1024, 1))
    for label, index, scale, digits in rows:
        cells = []
        for name in names:
            if name not in results:
                cells.append("skipped")
                continue
            values = [run[0] if index == 0 else run[1][index - 1] for run in results[name]]
            cells.append(summary(values, scale, digits))
        print(f"{label:<18}" + "".join(f"{cell:>{width}}" for cell in cells))
    if args.json:
        medians = {name: {"start_ms": statistics.median(run[0] for run in runs) * 1000,
                          "peak_rss_kib": statistics.median(run[1][0] for run in runs),
                          "rss_kib": statistics.median(run[1][1] for run in runs)}
                   for name, runs in results.items()}
        with open(args.json, "w") as f:
            json.dump(medians, f)
    print("ready:")
    for name in names:
        print(f"  {name:<9} {READY[name]}")
    if missing_x:
        print(f"  desktop column skipped: missing {', '.join(missing_x)}")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except KeyboardInterrupt:
        sys.exit(130)
