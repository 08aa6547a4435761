#!/usr/bin/env python3
"""The whole program as a user gets it, in a private X session.

    program_e2e.py --build-dir DIR --modem-sim PATH --cmake PATH
                   [--statusnotifier-desktop PATH]
                   --scenario tray|no-tray|silent-modem|edits-while-hidden|statusnotifier|channels|
                              wctp|wctp-headless|recipient-typing|group|group-headless

The program is installed from the build tree into a temporary prefix and
started from there with complete settings in temporary XDG folders: COM port 1
stands for a simulated modem on a pseudo-terminal through the machine's port
map, and today's day file holds an item due at the next minute. The wall
clock of the program's processes runs under libfaketime: once the program is
ready, the scenario moves it to a few seconds before the item's minute
instead of waiting for the minute (without libfaketime it waits).

Scenario "tray" (Xvfb with the tray host trayer):
  no window is shown, the tray icon is embedded, the page reaches the modem
  byte for byte at its minute (an item already past is not paged), a
  double-click on the icon shows the main window and stops the schedule (an
  item of the next minute is not paged while it is shown), Esc (Minimise)
  hides it again, a second start of the program shows the running copy's
  window and ends, and File > Exit ends the program with the icon gone. The
  page log in the state folder holds the page's record. Run without a
  session bus, the program starts none (no D-Bus process of the session's,
  no new file in its home).

Scenario "no-tray" (Xvfb alone):
  the window starts minimised instead of hidden and no tray icon exists; when
  a tray host arrives later the icon appears in it. No session bus is
  started, as in "tray".

Scenario "silent-modem" (Xvfb with trayer, a modem that never answers,
Unattended Execution): the page times out and the time-out box is shown all
the same; once it is closed the page log holds the failure with the device,
and the tray icon shows its notice.

Scenario "edits-while-hidden" (Xvfb with trayer):
  while the program runs hidden, copies of its command line add and remove
  an unrelated item of today several times a second without pause, and
  meanwhile remove one of today's items and add another. Every run succeeds,
  today's items end up exactly as edited, and the modem receives the pages of
  the kept and the added item once each and nothing else.

Scenario "statusnotifier" (Xvfb without an embedding tray; a private session
bus of dbus-daemon where tq-statusnotifier-desktop plays the desktop's
StatusNotifierWatcher with a host and its notification service; the test
plays the host with gdbus; a modem that answers slowly and hangs up on the
second dial command, Unattended Execution):
  the hidden program registers its item with the tip and a menu "Open",
  "Page Log...", "Setting...", "Exit"; Activate while the page is being sent
  (asked as dbus-send asks, wanting no answer) shows the busy box and leaves
  the main window hidden; the failed page is
  announced as a notification; Activate then shows the main window with
  today's items (its first row, selected and deleted, was today's first
  item) and stops the schedule (an item of the next minute is not paged while
  it is shown);
  Esc hides it; Activate called wanting no answer (busctl), and called
  without waiting for the answer (dbus-send), shows it as well; the menu's
  Exit ends the program with status 0 and its item leaves the bus.

Scenario "channels" (Xvfb with trayer; three simulated modems: a paging
terminal (TAP) behind COM1, a mobile modem behind COM2, and one behind COM3
whose network refuses every message with +CMS ERROR: 330):
  the channels' settings are made with the command line (--set), and the
  hidden program, started afresh for each, pages a scheduled item through
  the paging terminal (its characters, with their even parity bits, byte for
  byte; the terminal's checks of parity, layout and checksum all pass), then
  one as a text message (byte for byte to the Ctrl-Z), each with one record
  naming its channel; the third item's message is refused by the network:
  its record keeps "+CMS ERROR: 330" and the tray icon shows its notice.

Scenario "wctp" (Xvfb with trayer, no modem at all; a carrier's WCTP server
of the test's own on 127.0.0.1 over HTTPS, its certificate signed by a CA
made with openssl for the run and trusted through wctp.ca-file):
  the settings are made with the command line (--set, the security code
  from standard input), and the hidden program, its wall clock moved by
  libfaketime to just before the item's minute, pages the scheduled item
  through WCTP: the server receives one POST of text/xml whose XML carries
  the sender, the security code, the recipient and the message; the page
  log's record names the channel, the server and the carrier's tracking
  number; the security code is in no record or line of the program.

Scenario "wctp-headless" (no display): the same page from --headless, which
tells it on standard error with the tracking number and ends with status 0
on SIGTERM.

Scenario "recipient-typing" (Xvfb with trayer; the user's recipient book
holds DANA, paged as text messages): the main window shown from the tray,
Add opens the New Item dialog with its "To" choice; an item to DANA typed
through the X keyboard keeps its small letters and its record names DANA; an
item to nobody (the default recipient) typed the same way comes out in
capitals as always, in a record of two fields.

Scenario "group" (Xvfb with trayer; behind COM1 a mobile modem whose data
calls reach a paging terminal; the WCTP server of "wctp"): the recipients
and a group of three of them (the terminal, a phone the modem texts, a
pager of the WCTP server) are written into recipients.json, an item naming
the group into its day file. The hidden program pages each member in the
group's order, one after the other: the modem receives the TAP call and
then the text message byte for byte, the server one POST for the member's
recipient ID; the page log has a record for each naming the recipient and
the group, and the record of what was paged a row for each.

Scenario "group-headless" (no display): the same pages from --headless,
which tells each with its recipient and group.

Exit status 0 on success, 1 on a failed check, 77 when the X or D-Bus tools
are missing.
"""

import argparse
import datetime
import http.server
import json
import os
import re
import shlex
import shutil
import signal
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import xml.etree.ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                                "tools"))
from private_x import wait_for  # noqa: E402
import private_x  # noqa: E402  (the private X session, shared with the measurements)

TITLE = "Tamsel Quorvane 3.0"
PROGRAM = "tamsel-quorvane"
SEQUENCE = "ATM2X4DT12345678,,,,#<M>**,"
MESSAGE = "E2E 42"
# MESSAGE through the delivered key map: letter mode #1, e 32, digit mode #2,
# 2 02, letter mode #1, e 32, blank 10, digit mode #2, 4 04, 2 02. The dial
# text (number part, message, tail) is 36 characters: two dial commands of at
# most 30 characters each, each after the prefix up to "DT".
EXPECTED_PAGE = (b"AT\r"
                 b"ATM2X4DT12345678,,,,##132#202#13210#20;\r"
                 b"ATM2X4DT402**,;\r"
                 b"ATH\r")
TOOLS = ["Xvfb", "xdotool", "xprop", "xwininfo"]
# What each scenario needs beyond TOOLS.
SCENARIO_TOOLS = {"statusnotifier": ["dbus-daemon", "gdbus", "dbus-send", "busctl"], "wctp": ["openssl"],
                  "wctp-headless": ["openssl"], "group": ["openssl"], "group-headless": ["openssl"]}
ITEM_PATH = "/StatusNotifierItem"
ITEM_INTERFACE = "org.kde.StatusNotifierItem"
# A session bus of the test's own, with no services to start on demand.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={folder}</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class CheckFailed(Exception):
    pass


def log(text):
    print(f"[{datetime.datetime.now():%H:%M:%S.%f}"[:-3] + "] " + text, flush=True)


def check(condition, text):
    if not condition:
        raise CheckFailed(text)
    log("ok: " + text)


def utc_now():
    return datetime.datetime.now(datetime.timezone.utc).replace(tzinfo=None)


class ProgramClock:
    """The wall clock of the program's processes. Under libfaketime it is the
    real clock plus an offset the scenario sets, read afresh at every call, so
    a scenario moves it to just before an item's minute instead of waiting for
    the minute to come; the monotonic clock stays the real one, as after a
    suspend. Without libfaketime, moving the clock waits for the moment."""

    LIBRARY = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"

    def __init__(self, folder):
        self.file = os.path.join(folder, "faketime.rc")
        self.movable = os.path.isfile(self.LIBRARY)
        self.offset = 0
        self.write()

    def write(self):
        with open(self.file + ".new", "w") as f:
            f.write(f"{self.offset:+d}\n")
        os.replace(self.file + ".new", self.file)

    def environment(self, env):
        """env with the program's clock in it."""
        if not self.movable:
            return env
        env = dict(env)
        env.update({
            "LD_PRELOAD": self.LIBRARY,
            "FAKETIME_TIMESTAMP_FILE": self.file,
            "FAKETIME_NO_CACHE": "1",
            "FAKETIME_DONT_FAKE_MONOTONIC": "1",
            # A sanitizer build wants its runtime first among the preloaded libraries.
            "ASAN_OPTIONS": ":".join(filter(None, [env.get("ASAN_OPTIONS"),
                                                   "verify_asan_link_order=0"])),
        })
        return env

    def now(self):
        return utc_now() + datetime.timedelta(seconds=self.offset)

    def seconds_until(self, when):
        return (when - self.now()).total_seconds()

    def move_to(self, moment):
        """Sets the program's clock to moment (never back)."""
        ahead = self.seconds_until(moment)
        if ahead <= 0:
            return
        if not self.movable:
            time.sleep(ahead)
            return
        self.offset += int(round(ahead))
        self.write()
        log(f"the program's clock moved {ahead:.0f} s on to {self.now():%H:%M:%S}")

    def next_due_minute(self, margin_seconds):
        """The start of the next minute that leaves margin_seconds to get
        ready and stays on today's date (so the item lies in today's day
        file), on the program's clock."""
        now = self.now()
        due = now.replace(second=0, microsecond=0) + datetime.timedelta(minutes=1)
        if (due - now).total_seconds() < margin_seconds:
            due += datetime.timedelta(minutes=1)
        if due.date() != now.date() or (due + datetime.timedelta(minutes=2)).date() != now.date():
            # Too close to midnight: go on to the new day.
            self.move_to(due + datetime.timedelta(minutes=3))
            return self.next_due_minute(margin_seconds)
        return due


class Session(private_x.Session):
    """A temporary home, an X server and the processes started in it."""

    def __init__(self, args):
        super().__init__("tq-e2e-")
        self.args = args
        self.clock = ProgramClock(self.root)

    def close(self):
        super().close(keep=self.args.keep)
        if self.args.keep:
            log("kept " + self.root)

    # -- the X session ---------------------------------------------------
    def start_x(self):
        try:
            self.start_display()
        except RuntimeError as failure:
            raise CheckFailed(str(failure))
        log("X display " + self.display)
        self.env = self.program_environment()

    def start_tray_host(self):
        try:
            private_x.start_tray_host(self.spawn, self.env)
        except RuntimeError as failure:
            raise CheckFailed(str(failure))
        log("ok: the tray host runs")

    def x_tool(self, *argv):
        return self.x(*argv)

    def xdotool(self, *argv):
        return self.x_tool("xdotool", *argv)

    # -- a StatusNotifier desktop on a private session bus -------------------
    def start_session_bus(self):
        config = self.path("session-bus.conf")
        with open(config, "w") as f:
            f.write(BUS_CONFIG.format(folder=self.root))
        bus = self.spawn(["dbus-daemon", "--config-file=" + config, "--nofork",
                          "--print-address=1"], stdout=subprocess.PIPE, text=True,
                         stderr=open(self.path("session-bus.log"), "wb"))
        address = private_x.first_line(bus)
        check(address.startswith("unix:"), f"a private session bus runs at {address}")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def start_statusnotifier_desktop(self):
        """The watcher with a host and the notification service; its lines
        (item, gone, notify) are collected in self.desktop_lines."""
        self.desktop_lines = []
        desktop = self.spawn([self.args.statusnotifier_desktop], stdout=subprocess.PIPE,
                             text=True)

        def collect():
            for line in desktop.stdout:
                self.desktop_lines.append(line.rstrip("\n"))
        threading.Thread(target=collect, daemon=True).start()
        check(wait_for(lambda: "ready" in self.desktop_lines, 10),
              "a StatusNotifierWatcher with a host is on the session bus")

    def desktop_said(self, prefix):
        return [line[len(prefix):] for line in self.desktop_lines if line.startswith(prefix)]

    def gdbus_call(self, service, path, method, *argv):
        """A method call as a host makes it; returns gdbus's output (GVariant text)."""
        result = subprocess.run(["gdbus", "call", "--session", "--dest", service,
                                 "--object-path", path, "--method", method, "--", *argv],
                                env=self.env, capture_output=True, text=True, timeout=30)
        if result.returncode != 0:
            raise CheckFailed(f"{method} failed: {result.stderr.strip()}")
        return result.stdout.strip()

    def activate(self, service, how):
        """The item's Activate at (0, 0), called another way than gdbus calls
        it: "no-reply", flagged as wanting no answer (busctl); "unawaited",
        as dbus-send calls a method without --print-reply (its answer comes
        to nobody)."""
        if how == "no-reply":
            argv = ["busctl", "--address=" + self.env["DBUS_SESSION_BUS_ADDRESS"], "call",
                    "--expect-reply=no", service, ITEM_PATH, ITEM_INTERFACE, "Activate",
                    "ii", "0", "0"]
        else:
            argv = ["dbus-send", "--session", "--type=method_call", "--dest=" + service,
                    ITEM_PATH, ITEM_INTERFACE + ".Activate", "int32:0", "int32:0"]
        result = subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=30)
        if result.returncode != 0:
            raise CheckFailed(f"Activate ({how}) failed: {result.stderr.strip()}")

    def item_property(self, service, name):
        return self.gdbus_call(service, ITEM_PATH, "org.freedesktop.DBus.Properties.Get",
                               ITEM_INTERFACE, name)

    def menu_entries(self, service, menu_path):
        """(id, label) of the item menu's entries in order; separators as
        label "-". Labels as the menu protocol has them ("_" marks the
        access key)."""
        layout = self.gdbus_call(service, menu_path, "com.canonical.dbusmenu.GetLayout",
                                 "0", "-1", "[]")
        entries = []
        for number, properties in re.findall(r"\((\d+), \{([^{}]*)\}, @av \[\]\)", layout):
            if "'separator'" in properties:
                entries.append((int(number), "-"))
                continue
            label = re.search(r"'label': <'([^']*)'>", properties)
            entries.append((int(number), label.group(1) if label else ""))
        return entries

    # -- the program's home -------------------------------------------------
    def program_environment(self):
        # Every folder the program and the X tools write is the session's own
        # (the one-copy socket lies in the runtime folder), so sessions can run
        # side by side.
        env = self.private_environment(
            private_x.FOLDERS + ("cache", "tmp"), DISPLAY=self.display or "", TZ="UTC",
            LC_ALL="C.UTF-8", LANG="C.UTF-8", QT_QPA_PLATFORM="xcb")
        # In a sanitizer build: leaks inside system libraries are not ours.
        suppressions = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
        env["LSAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("LSAN_OPTIONS"),
                                                     "suppressions=" + suppressions,
                                                     "print_suppressions=0"]))
        return env

    def install_program(self):
        prefix = self.path("prefix")
        result = subprocess.run([self.args.cmake, "--install", self.args.build_dir,
                                 "--prefix", prefix], capture_output=True, text=True)
        if result.returncode != 0:
            raise CheckFailed("cmake --install failed:\n" + result.stdout + result.stderr)
        program = os.path.join(prefix, "bin", PROGRAM)
        check(os.access(program, os.X_OK), "the program is installed in bin/")
        for delivered in ("KeyMap.dat", "help/Lumrik.html", "help/help.css"):
            check(os.path.isfile(os.path.join(prefix, "share", PROGRAM, delivered)),
                  f"{delivered} is installed in share/{PROGRAM}/")
        desktop = [f"applications/{PROGRAM}.desktop", f"icons/hicolor/scalable/apps/{PROGRAM}.svg"]
        desktop += [f"icons/hicolor/{n}x{n}/apps/{PROGRAM}.png" for n in (16, 32, 48)]
        for installed in desktop:
            check(os.path.getsize(os.path.join(prefix, "share", installed)) > 0,
                  f"share/{installed} is installed")
        return program

    def start_modem(self, *script):
        link = self.path("modem")
        self.raw_transcript = self.path("modem.raw")
        modem = self.spawn([self.args.modem_sim, "--link", link,
                            "--raw-transcript", self.raw_transcript, *script],
                           stdout=subprocess.PIPE, text=True)
        device = private_x.first_line(modem)
        check(device.startswith("/dev/") and os.path.islink(link),
              f"the modem simulator answers on {device} behind {link}")
        return link

    def write_settings(self, modem_device, no_messages="0", more_devices=()):
        """Complete settings: COM port 1, the usual paging sequence, boxes
        shown; the port map puts the simulated modem behind COM1 (and
        more_devices behind COM2, COM3, ...)."""
        folder = self.path("config", PROGRAM)
        os.makedirs(folder, exist_ok=True)

        def quoted(data):
            """A text of the hive file: printable bytes as they are, others %HH."""
            out = ""
            for byte in data:
                char = chr(byte)
                out += char if 0x20 <= byte <= 0x7e and char not in '"%' else f"%{byte:02X}"
            return '"' + out + '"'

        def value(name, text):
            # A text value's data ends with its terminating zero byte.
            return f"value {quoted(name.encode())} REG_SZ {quoted(text.encode() + bytes(1))}"

        def hive(name, lines):
            with open(os.path.join(folder, name + ".hive"), "w") as f:
                f.write("tamsel-quorvane-hive 1\n" + "".join(line + "\n" for line in lines)
                        + "end\n")

        hive("HKEY_CURRENT_USER", [
            'key "Software\\Tamsel Quorvane" class "Quorvane"',
            value("PageSequence", SEQUENCE),
            value("COMPort", "1"),
            value("NoMessages", no_messages),
        ])
        hive("HKEY_LOCAL_MACHINE", [
            'key "HARDWARE\\DEVICEMAP\\SERIALCOMM" class ""',
            value(modem_device, "COM1"),
        ] + [value(device, f"COM{n}") for n, device in enumerate(more_devices, start=2)])

    def write_items(self, items):
        """items: (datetime, message) once-items written to their day files."""
        folder = self.path("data", PROGRAM)
        os.makedirs(folder, exist_ok=True)
        for when, message in items:
            with open(os.path.join(folder, when.strftime("%Y%m%d") + ".pdt"), "ab") as f:
                f.write(f'"{when:%H:%M}","{message}"\r\n'.encode())

    # -- the program's windows ------------------------------------------
    def tray_icons(self):
        """The program's icon windows embedded in a tray host. Qt names an
        icon made at start QSystemTrayIconSys, one made when a tray host
        arrives later after the program."""
        candidates = self.xdotool("search", "--class", "^(QSystemTrayIconSys|" + PROGRAM + ")$")
        return [w for w in candidates.split() if self.is_embedded(w)]

    def window_class(self, window):
        return self.x_tool("xprop", "-id", window, "WM_CLASS")

    def main_windows(self, only_visible):
        argv = ["search"] + (["--onlyvisible"] if only_visible else []) + ["--name", "^" + TITLE + "$"]
        return [w for w in self.xdotool(*argv).split()
                if "QSystemTrayIconSys" not in self.window_class(w)]

    def shown_with_type(self, window_type):
        """The visible windows titled as the program whose first EWMH window
        type is the given one (NORMAL: the main window; DIALOG: a message
        box or dialog; further types are fallbacks for older desktops)."""
        def first_type(window):
            types = self.x_tool("xprop", "-id", window, "_NET_WM_WINDOW_TYPE").partition("=")[2]
            return types.split(",")[0].strip()
        return [w for w in self.main_windows(only_visible=True)
                if first_type(w) == "_NET_WM_WINDOW_TYPE_" + window_type]

    def is_embedded(self, window):
        tree = self.x_tool("xwininfo", "-id", window, "-tree")
        root = parent = None
        for line in tree.splitlines():
            line = line.strip()
            if line.startswith("Root window id:"):
                root = line.split()[3]
            elif line.startswith("Parent window id:"):
                parent = line.split()[3]
        return parent is not None and parent != root

    def double_click(self, window):
        self.xdotool("mousemove", "--window", window, "6", "6")
        time.sleep(0.2)
        self.xdotool("click", "--repeat", "2", "--delay", "80", "1")

    def press(self, window, *keys):
        self.xdotool("windowfocus", "--sync", window)
        for key in keys:
            self.xdotool("key", "--clearmodifiers", key)
            time.sleep(0.3)

    def page_log(self):
        """The records of the page log, oldest first (None while there is no log)."""
        try:
            with open(self.path("state", PROGRAM, "page-log.jsonl"), encoding="utf-8") as f:
                return [json.loads(line) for line in f.read().splitlines()]
        except FileNotFoundError:
            return None

    def visible_program_windows(self):
        """Every visible top-level window of the program: the main window,
        message boxes, the tray icon's notice."""
        return set(self.xdotool("search", "--onlyvisible", "--class", "^" + PROGRAM + "$").split())

    def command_line(self, program, *argv):
        """One run of the program's command line on the session's folders."""
        return subprocess.run([program, *argv], env=self.clock.environment(self.env),
                              capture_output=True, text=True, timeout=30)

    def spawn_program(self, program, **kwargs):
        """The program started on the session's folders, with its clock."""
        return self.spawn([program], env=self.clock.environment(self.env), **kwargs)

    def home_files(self):
        """Every file and folder under the session's home, relative to it."""
        home = self.path("home")
        found = set()
        for folder, folders, files in os.walk(home):
            for name in folders + files:
                found.add(os.path.relpath(os.path.join(folder, name), home))
        return found

    def bus_processes_started_here(self):
        """The D-Bus processes (dbus-launch, dbus-daemon) whose environment
        holds the session's home, those a program of the session started, by
        process number."""
        home = ("HOME=" + self.path("home")).encode()
        found = {}
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/comm") as f:
                    name = f.read().strip()
                if name not in ("dbus-launch", "dbus-daemon"):
                    continue
                with open(f"/proc/{entry}/environ", "rb") as f:
                    if home in f.read().split(b"\0"):
                        found[int(entry)] = name
            except OSError:
                continue
        return found

    def page_bytes(self):
        try:
            with open(self.raw_transcript, "rb") as f:
                return f.read()
        except FileNotFoundError:
            return b""


def just_before(moment, seconds=3):
    return moment - datetime.timedelta(seconds=seconds)


def start_program(session, program):
    output = open(session.path("program.log"), "wb")
    started = time.monotonic()
    process = session.spawn_program(program, stdout=output, stderr=subprocess.STDOUT)
    return process, started


def set_up_tray_session(session, *modem_script, no_messages="0"):
    """Xvfb with trayer, the installed program and complete settings with the
    modem simulator behind COM1; returns the program and the modem's device."""
    session.start_x()
    session.start_tray_host()
    program = session.install_program()
    device = session.start_modem(*modem_script)
    session.write_settings(device, no_messages)
    return program, device


def start_hidden(session, program):
    """Starts the program and checks it went into the tray without a window."""
    process, started = start_program(session, program)
    icons = wait_for(session.tray_icons, 20)
    check(bool(icons), "the tray icon is there")
    log(f"start to tray icon: {(time.monotonic() - started) * 1000:.0f} ms")
    check(wait_for(lambda: session.is_embedded(icons[0]), 5), "the icon is embedded in the tray")
    time.sleep(1)
    check(process.poll() is None, "the program runs")
    check(not session.main_windows(only_visible=True), "no window is shown")
    return process


def exit_through_menu(session, process, window):
    session.press(window, "alt+f", "x")
    try:
        code = process.wait(20)
    except subprocess.TimeoutExpired:
        raise CheckFailed("File > Exit did not end the program")
    check(code == 0, f"File > Exit ended the program (exit status {code})")
    check(wait_for(lambda: not session.tray_icons(), 5, 0.1), "the tray icon is gone")


def exit_from_tray(session, process):
    session.double_click(session.tray_icons()[0])
    shown = wait_for(lambda: session.main_windows(only_visible=True), 10)
    check(bool(shown), "a double-click on the tray icon shows the main window")
    exit_through_menu(session, process, shown[0])


def check_no_session_bus_started(session, home_before):
    """The program, run without a session bus, started none: no D-Bus
    process of the session's and no new file in its home (~/.dbus)."""
    started = session.bus_processes_started_here()
    for pid in started:  # they would outlive the test
        try:
            os.kill(pid, signal.SIGTERM)
        except OSError:
            pass
    check(not started, f"no session bus was started ({started})")
    new = sorted(session.home_files() - home_before)
    check(not new, f"nothing new in the home folder ({new})")


def scenario_tray(session):
    program, device = set_up_tray_session(session)
    clock = session.clock
    check("DBUS_SESSION_BUS_ADDRESS" not in session.env, "the program runs without a session bus")
    home_before = session.home_files()

    due = clock.next_due_minute(margin_seconds=30)
    past = due - datetime.timedelta(minutes=2)
    later = due + datetime.timedelta(minutes=1)
    items = [(due, MESSAGE), (later, "LATER")]
    if past.date() == due.date():
        items.append((past, "PAST"))
    session.write_items(items)
    log(f"item {MESSAGE!r} due at {due:%H:%M}, 'LATER' at {later:%H:%M}")

    process = start_hidden(session, program)
    check(not (os.path.exists(session.path("config", "autostart"))
               and os.listdir(session.path("config", "autostart"))),
          "no autostart entry was written")
    check_no_session_bus_started(session, home_before)

    # The page, byte for byte, at its minute.
    check(clock.seconds_until(due) > 0.5, "the program was ready before the item's minute")
    clock.move_to(just_before(due))
    first_byte = wait_for(session.page_bytes, clock.seconds_until(due) + 20, 0.02)
    arrived = clock.now()
    check(first_byte is not None, "the modem was called")
    lateness = (arrived - due).total_seconds()
    # One-second ticks stand anywhere in the second: the page starts at the
    # first tick of its minute.
    check(0 <= lateness < 2.0, f"the page began at the first tick of its minute ({lateness:+.2f} s)")
    wait_for(lambda: session.page_bytes().endswith(b"ATH\r") or
             len(session.page_bytes()) >= len(EXPECTED_PAGE), 30)
    time.sleep(0.5)
    got = session.page_bytes()
    check(got == EXPECTED_PAGE, f"the modem received exactly {EXPECTED_PAGE!r} (got {got!r})")
    records = wait_for(session.page_log, 5)
    check(records is not None and len(records) == 1, f"the page log holds one record ({records})")
    record = records[0]
    check(record["outcome"] == "sent" and record["origin"] == "schedule"
          and record["message"] == MESSAGE and record["time"] == f"{due:%H:%M}"
          and record["port"] == "1" and record["device"] == device
          and 0 <= record["late"] < 2,
          f"the record tells the page went out through {device}: {record}")

    # A double-click on the icon shows the main window and stops the schedule.
    session.double_click(session.tray_icons()[0])
    shown = wait_for(lambda: session.main_windows(only_visible=True), 10)
    check(bool(shown), "a double-click on the tray icon shows the main window")
    window = shown[0]
    clock.move_to(just_before(later))
    wait = clock.seconds_until(later) + 4
    log(f"waiting {wait:.0f} s past the next item's minute with the window shown")
    time.sleep(max(0, wait))
    check(session.page_bytes() == EXPECTED_PAGE,
          "nothing is paged while the main window is shown")

    # Esc presses Minimise: the window goes, the icon stays.
    session.press(window, "Escape")
    check(wait_for(lambda: not session.main_windows(only_visible=True), 5),
          "Esc (Minimise) hides the main window")
    check(bool(session.tray_icons()), "the tray icon stays")

    # A second start asks the running copy for its window and ends.
    second = session.spawn_program(program, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        code = second.wait(15)
    except subprocess.TimeoutExpired:
        raise CheckFailed("a second start of the program did not end")
    check(code == 0, "a second start ends at once")
    shown = wait_for(lambda: session.main_windows(only_visible=True), 10)
    check(bool(shown), "the running copy shows its main window for the second start")
    check(len(session.tray_icons()) == 1, "still one tray icon")

    exit_through_menu(session, process, shown[0])
    check_no_session_bus_started(session, home_before)


def scenario_silent_modem(session):
    program, device = set_up_tray_session(session, "--silent", no_messages="1")
    clock = session.clock
    due = clock.next_due_minute(margin_seconds=30)
    session.write_items([(due, MESSAGE)])
    log(f"item {MESSAGE!r} due at {due:%H:%M}; the modem stays silent")

    process, _ = start_program(session, program)
    icons = wait_for(session.tray_icons, 20)
    check(bool(icons), "the tray icon is there")
    check(clock.seconds_until(due) > 0.5, "the program was ready before the item's minute")
    clock.move_to(just_before(due))
    check(wait_for(session.page_bytes, clock.seconds_until(due) + 20, 0.05) == b"AT\r",
          "the page began with AT")

    # The time-out box is shown even under Unattended Execution. While it
    # waits for somebody, the failure is in the log and the tray icon's
    # balloon tells of it.
    boxes = wait_for(lambda: session.main_windows(only_visible=True), 45, 0.2)
    check(bool(boxes), "the modem's time-out box is shown after 30 seconds")
    records = wait_for(session.page_log, 5)
    check(records is not None and len(records) == 1, f"the page log holds one record ({records})")
    record = records[0]
    check(record["outcome"] == "no-answer" and '"AT"' in record["detail"]
          and record["origin"] == "schedule" and record["message"] == MESSAGE
          and record["device"] == device and 29 <= record["seconds"] < 35,
          f"the record tells nobody answered AT on {device}: {record}")
    # Without a notification service Qt draws the tray icon's balloon itself:
    # a tooltip window of the program beside the tray.
    notices = wait_for(lambda: [w for w in session.visible_program_windows()
                                if "_NET_WM_WINDOW_TYPE_TOOLTIP" in session.x_tool(
                                    "xprop", "-id", w, "_NET_WM_WINDOW_TYPE")], 5)
    check(bool(notices), "the tray icon shows its balloon for the failed page")

    session.press(boxes[0], "Return")
    check(wait_for(lambda: not session.main_windows(only_visible=True), 5),
          "Enter closes the box; the main window stays hidden")
    check(len(session.page_log()) == 1, "still one record")
    check(session.page_bytes() == b"AT\r", "nothing else was sent")
    exit_from_tray(session, process)


def scenario_edits_while_hidden(session):
    program, _ = set_up_tray_session(session)

    # The edits go on from the start until after the added item's page: some
    # seconds before the kept item's minute (the program's clock is moved to
    # it), through its page, the removal of one item of the next minute and
    # the addition of another, and through that minute's page.
    clock = session.clock
    first = clock.next_due_minute(margin_seconds=40)
    second = first + datetime.timedelta(minutes=1)
    session.write_items([(first, "KEEP ONE"), (second, "REMOVED")])
    date = ["--date", f"{first:%Y-%m-%d}", "--kind", "once"]
    # The churned item must not fall due while the scenario runs.
    churn_time = "23:59" if second.time() < datetime.time(23, 55) else "00:00"
    log(f"'KEEP ONE' due at {first:%H:%M}, 'REMOVED' at {second:%H:%M}, churn at {churn_time}")

    failures = []
    churned = []  # when each add-and-remove round of an unrelated item ended

    def edit(*argv):
        try:
            result = session.command_line(program, *argv)
            if result.returncode != 0:
                failures.append(f"{shlex.join(argv)}: exit status {result.returncode}: "
                                + result.stderr.strip())
        except subprocess.TimeoutExpired:
            failures.append(f"{shlex.join(argv)}: did not end")

    stop = threading.Event()

    def churn(writer):
        round_number = 0
        while not stop.is_set():
            round_number += 1
            item = [*date, "--time", churn_time, f"CHURN {writer} {round_number}"]
            edit("--add", *item)
            edit("--remove", *item)
            churned.append(clock.now())

    def records():
        return [(r["origin"], r["message"], r["time"], r["outcome"])
                for r in session.page_log() or []]

    process = start_hidden(session, program)
    writers = [threading.Thread(target=churn, args=(n,), daemon=True) for n in (1, 2)]
    for writer in writers:
        writer.start()
    try:
        time.sleep(5)
        clock.move_to(just_before(first, 5))
        wait_for(lambda: len(records()) >= 1, clock.seconds_until(first) + 30, 0.2)
        time.sleep(3)
        edit("--remove", *date, "--time", f"{second:%H:%M}", "REMOVED")
        log("'REMOVED' removed through the command line")
        time.sleep(3)
        edit("--add", *date, "--time", f"{second:%H:%M}", "ADDED")
        log(f"'ADDED' added for {second:%H:%M} through the command line")
        time.sleep(3)
        clock.move_to(just_before(second, 5))
        wait_for(lambda: len(records()) >= 2, clock.seconds_until(second) + 30, 0.2)
        time.sleep(max(0, clock.seconds_until(second) + 10))
    finally:
        stop.set()
        for writer in writers:
            writer.join(60)
    # Time for a page that should not come.
    time.sleep(5)

    check(churned and churned[-1] > second,
          f"{len(churned)} rounds of adding and removing went on past {second:%H:%M}")
    check(not failures, "every command-line run exited 0" + (
        f" ({len(failures)} did not: " + "; ".join(failures[:5]) + ")" if failures else ""))
    listed = session.command_line(program, "--list", f"{first:%Y-%m-%d}", "--json")
    check(listed.returncode == 0, f"--list works ({listed.stderr.strip()})")
    items = sorted((i["kind"], i["time"], i["message"]) for i in json.loads(listed.stdout))
    check(items == [("once", f"{first:%H:%M}", "KEEP ONE"), ("once", f"{second:%H:%M}", "ADDED")],
          f"today's items are exactly the kept and the added one ({items})")

    check(records() == [("schedule", "KEEP ONE", f"{first:%H:%M}", "sent"),
                        ("schedule", "ADDED", f"{second:%H:%M}", "sent")],
          f"the page log holds the pages of 'KEEP ONE' and 'ADDED' once each ({records()})")

    def page_of(message):
        """What a page of message sends to the modem, as --dial-plan tells it."""
        plan = session.command_line(program, "--dial-plan", message)
        check(plan.returncode == 0, f"--dial-plan {message!r} works ({plan.stderr.strip()})")
        return plan.stdout.replace("\\r\n", "\r").encode()

    got = session.page_bytes()
    check(got == page_of("KEEP ONE") + page_of("ADDED"),
          f"the modem received those two pages and nothing else ({got.count(b'DT')} dial "
          f"commands, {got.count(b'ATH')} hang-ups: {got!r})")
    exit_from_tray(session, process)


def scenario_statusnotifier(session):
    session.start_x()
    session.start_session_bus()
    session.start_statusnotifier_desktop()
    program = session.install_program()
    # Each OK comes 3 s late, and the modem hangs up on the second dial
    # command: the page runs for some 6 s and fails.
    device = session.start_modem("--split-ok", "--split-delay", "3000", "--hang-up-after", "3")
    session.write_settings(device, no_messages="1")
    clock = session.clock

    due = clock.next_due_minute(margin_seconds=30)
    later = due + datetime.timedelta(minutes=1)
    session.write_items([(due, MESSAGE), (later, "LATER")])
    log(f"item {MESSAGE!r} due at {due:%H:%M}, 'LATER' at {later:%H:%M}")

    process, started = start_program(session, program)
    items = wait_for(lambda: session.desktop_said("item "), 20)
    check(bool(items) and len(items) == 1, f"the program registered one StatusNotifier item {items}")
    log(f"start to registered item: {(time.monotonic() - started) * 1000:.0f} ms")
    service = items[0]
    time.sleep(1)
    check(process.poll() is None, "the program runs")
    check(not session.main_windows(only_visible=True), "no window is shown")
    check(not session.xdotool("search", "--class", "^QSystemTrayIconSys$"),
          "no embedding tray icon window was made")

    tip = session.item_property(service, "ToolTip")
    check(f"'{TITLE}'" in tip, f"the item's tip is {TITLE!r}")
    menu = session.item_property(service, "Menu")
    match = re.search(r"objectpath '([^']+)'", menu)
    check(match is not None and match.group(1) != "/NO_DBUSMENU",
          f"the item has a menu ({menu})")
    menu_path = match.group(1)
    entries = session.menu_entries(service, menu_path)
    labels = [label for _, label in entries]
    check(labels == ["_Open", "Page _Log...", "_Setting...", "-", "E_xit"],
          f"the menu holds Open, Page Log..., Setting... and Exit ({labels})")

    # Activate while the page is being sent: the busy box, the window stays hidden.
    check(clock.seconds_until(due) > 0.5, "the program was ready before the item's minute")
    clock.move_to(just_before(due))
    check(wait_for(session.page_bytes, clock.seconds_until(due) + 20, 0.02) == b"AT\r",
          "the page began")
    # (Called wanting no answer.)
    session.activate(service, "no-reply")
    boxes = wait_for(lambda: session.shown_with_type("DIALOG"), 5)
    check(bool(boxes), "Activate wanting no answer, during the page, shows the busy box")
    check(not session.shown_with_type("NORMAL"), "the main window stays hidden")
    session.press(boxes[0], "Return")
    check(wait_for(lambda: not session.main_windows(only_visible=True), 5),
          "Enter closes the box; nothing is shown")

    records = wait_for(session.page_log, 30)
    check(records is not None and len(records) == 1 and records[0]["outcome"] != "sent"
          and records[0]["message"] == MESSAGE,
          f"the page log holds the failed page ({records})")
    notices = wait_for(lambda: session.desktop_said("notify "), 10)
    check(bool(notices) and notices[0].startswith(TITLE + "|Page not sent: " + MESSAGE),
          f"the failed page is announced as a notification ({notices})")
    check(not session.main_windows(only_visible=True), "the main window is still hidden")

    # Activate shows the main window and stops the schedule.
    session.gdbus_call(service, ITEM_PATH, ITEM_INTERFACE + ".Activate", "0", "0")
    shown = wait_for(lambda: session.shown_with_type("NORMAL"), 10)
    check(bool(shown), "Activate shows the main window")
    window = shown[0]
    # Its list holds today's items: its first row, selected (a click into
    # the list below its rows, then Home) and deleted (Alt+D), is today's
    # first item.
    session.xdotool("mousemove", "--window", window, "240", "150", "click", "1")
    time.sleep(0.3)
    session.press(window, "Home", "alt+d")

    def todays_messages():
        listed = session.command_line(program, "--list", "--json")
        return [item["message"] for item in json.loads(listed.stdout)]
    check(wait_for(lambda: todays_messages() == ["LATER"], 5),
          f"the window lists today's items: its first row was {MESSAGE!r} ({todays_messages()})")
    sent = session.page_bytes()
    clock.move_to(just_before(later))
    wait = clock.seconds_until(later) + 4
    log(f"waiting {wait:.0f} s past the next item's minute with the window shown")
    time.sleep(max(0, wait))
    check(len(session.page_log()) == 1 and session.page_bytes() == sent,
          "nothing is paged while the main window is shown")

    session.press(window, "Escape")
    check(wait_for(lambda: not session.main_windows(only_visible=True), 5),
          "Esc (Minimise) hides the main window")

    # Activate asked without waiting for its answer acts as the one waited for.
    for how in ("no-reply", "unawaited"):
        session.activate(service, how)
        shown = wait_for(lambda: session.shown_with_type("NORMAL"), 10)
        check(bool(shown), f"Activate ({how}) shows the main window")
        session.press(shown[0], "Escape")
        check(wait_for(lambda: not session.main_windows(only_visible=True), 5),
              "Esc (Minimise) hides it again")

    # The menu's Exit ends the program; its item leaves the bus.
    exit_id = next(number for number, label in entries if label == "E_xit")
    session.gdbus_call(service, menu_path, "com.canonical.dbusmenu.Event", str(exit_id),
                       "clicked", "<0>", "0")
    try:
        code = process.wait(20)
    except subprocess.TimeoutExpired:
        raise CheckFailed("the menu's Exit did not end the program")
    check(code == 0, f"the menu's Exit ended the program (exit status {code})")
    check(wait_for(lambda: session.desktop_said("gone "), 5) == [service],
          "the item left the bus")


def scenario_no_tray(session):
    session.start_x()
    program = session.install_program()
    device = session.start_modem()
    session.write_settings(device)
    home_before = session.home_files()

    process, _ = start_program(session, program)
    windows = wait_for(lambda: session.main_windows(only_visible=False), 20)
    check(bool(windows), "the main window exists")
    window = windows[0]
    time.sleep(1)
    check(process.poll() is None, "the program runs")
    check(not session.tray_icons(), "there is no tray icon without a tray")
    check_no_session_bus_started(session, home_before)

    # A window made but not yet mapped (a busy machine) has no hints yet.
    def hints():
        return session.x_tool("xprop", "-id", window, "WM_HINTS", "_NET_WM_STATE")
    wait_for(lambda: "Iconic" in hints() or "_NET_WM_STATE_HIDDEN" in hints(), 10, 0.2)
    shown = hints()
    check("Iconic" in shown or "_NET_WM_STATE_HIDDEN" in shown,
          "the window is minimised, not hidden (" + " ".join(shown.split()) + ")")

    # A tray host arriving later gets the icon.
    session.start_tray_host()
    icons = wait_for(session.tray_icons, 20, 0.2)
    check(bool(icons), "the icon appears when a tray host arrives")
    check(wait_for(lambda: not session.main_windows(only_visible=True), 10),
          "with the tray there, the window hides in it")

    session.double_click(icons[0])
    shown = wait_for(lambda: session.main_windows(only_visible=True), 10)
    check(bool(shown), "a double-click on the late icon shows the main window")
    exit_through_menu(session, process, shown[0])


def with_even_parity(characters):
    """The bytes of 7-bit characters with an even parity bit above them, as a
    7E1 line carries them."""
    return bytes(c | (0x80 if bin(c).count("1") % 2 else 0) for c in characters)


def tap_block(pager_id, message):
    """One TAP block: STX, the two fields each ended by CR, ETX, the checksum
    (the 7-bit sum from STX through ETX as three characters 0x30 + a nibble)
    and CR."""
    body = b"\x02" + pager_id.encode() + b"\r" + message.encode() + b"\r\x03"
    total = sum(c & 0x7f for c in body)
    return body + bytes(0x30 + (total >> shift & 0xf) for shift in (8, 4, 0)) + b"\r"


def scenario_channels(session):
    session.start_x()
    session.start_tray_host()
    program = session.install_program()

    def start_simulator(name, *script):
        link = session.path(name)
        transcript = session.path(name + ".log")
        raw = session.path(name + ".raw")
        simulator = session.spawn([session.args.modem_sim, "--link", link, "--transcript",
                                   transcript, "--raw-transcript", raw, *script],
                                  stdout=subprocess.PIPE, text=True)
        device = private_x.first_line(simulator)
        check(device.startswith("/dev/") and os.path.islink(link),
              f"the simulator {name} ({' '.join(script)}) answers on {device}")
        return link, transcript, raw

    def read(path, mode="r"):
        try:
            with open(path, mode) as f:
                return f.read()
        except FileNotFoundError:
            return b"" if "b" in mode else ""

    terminal = start_simulator("terminal", "--far-side", "tap")
    mobile = start_simulator("mobile", "--far-side", "mobile")
    refusing = start_simulator("refusing", "--far-side", "mobile", "--cms-error", "330")
    session.write_settings(terminal[0], "0", more_devices=(mobile[0], refusing[0]))

    def set_settings(*pairs):
        for key, value in pairs:
            result = session.command_line(program, "--set", key, value)
            check(result.returncode == 0, f"--set {key} {value}: {result.stdout.strip()}"
                  + result.stderr.strip())

    def page_at_next_minute(message):
        """Starts the hidden program with an item due at the next minute."""
        due = session.clock.next_due_minute(margin_seconds=30)
        session.write_items([(due, message)])
        log(f"item {message!r} due at {due:%H:%M}")
        process = start_hidden(session, program)
        check(session.clock.seconds_until(due) > 0.5,
              "the program was ready before the item's minute")
        session.clock.move_to(just_before(due))
        return process, due

    def new_record(count):
        """The page log's record number count, once it is there."""
        records = wait_for(lambda: len(session.page_log() or []) >= count and session.page_log(),
                           90, 0.2)
        check(bool(records), f"the page log holds record {count}")
        return records[count - 1]

    # A paging terminal behind COM1.
    set_settings(("tap.number", "5551234"), ("tap.pager-id", "123"), ("channel", "tap"))
    process, due = page_at_next_minute("E2E TAP")
    record = new_record(1)
    check(record["outcome"] == "sent" and record["channel"] == "tap"
          and record["origin"] == "schedule" and record["time"] == f"{due:%H:%M}"
          and record["message"] == "E2E TAP" and "211" in record.get("codes", []),
          f"the record tells the page went through the paging terminal: {record}")
    expected = with_even_parity(b"AT\r" b"AT\\N0%C0\r" b"ATDT5551234\r" b"\r" b"\x1bPG1\r"
                                + tap_block("123", "E2E TAP") + b"\x04\r" b"ATH\r")
    wait_for(lambda: len(read(terminal[2], "rb")) >= len(expected), 10)
    got = read(terminal[2], "rb")
    check(got == expected, f"the terminal received exactly {expected!r} (got {got!r})")
    transcript = read(terminal[1])
    check("# TAP terminal: page for 123 accepted: E2E TAP" in transcript
          and "\n! " not in "\n" + transcript,
          "the terminal took the page; parity, block layout and checksum were right")
    exit_from_tray(session, process)

    # A mobile modem behind COM2.
    set_settings(("com-port", "2"), ("sms.number", "+15551234567"), ("channel", "sms"))
    process, due = page_at_next_minute("E2E SMS")
    record = new_record(2)
    check(record["outcome"] == "sent" and record["channel"] == "sms"
          and record["message"] == "E2E SMS" and record["codes"] == ["+CMGS: 1"],
          f"the record tells the text message went: {record}")
    expected = (b"AT\rAT+CPIN?\rAT+CMGF=1\rAT+CSCS=\"IRA\"\r"
                b"AT+CMGS=\"+15551234567\",145\rE2E SMS\x1a")
    got = read(mobile[2], "rb")
    check(got == expected, f"the mobile modem received exactly {expected!r} (got {got!r})")
    check("\n! " not in "\n" + read(mobile[1]), "the mobile modem's checks all passed")
    exit_from_tray(session, process)

    # A network that refuses the message: the failure's notice in the tray.
    set_settings(("com-port", "3"), ("unattended", "on"))
    process, due = page_at_next_minute("E2E FAIL")
    record = new_record(3)
    check(record["outcome"] == "rejected" and record["channel"] == "sms"
          and record["detail"].startswith("+CMS ERROR: 330")
          and record["codes"] == ["+CMS ERROR: 330"],
          f"the record keeps the network's reason: {record}")
    notices = wait_for(lambda: [w for w in session.visible_program_windows()
                                if "_NET_WM_WINDOW_TYPE_TOOLTIP" in session.x_tool(
                                    "xprop", "-id", w, "_NET_WM_WINDOW_TYPE")], 10)
    check(bool(notices), "the tray icon shows its notice of the failed page")
    check(not session.shown_with_type("DIALOG"), "no box under Unattended Execution")
    exit_from_tray(session, process)


WCTP_SENDER = "e2e-desk"
WCTP_RECIPIENT = "5550100"
WCTP_SECURITY_CODE = "E2E-s3cret-code"
WCTP_MESSAGE = "E2E WCTP & 7"
TRACKING_NUMBER = "E2E-TRACK-42"


class WctpCarrier:
    """A carrier's WCTP server on 127.0.0.1 over HTTPS (Python's http.server
    and ssl), its certificate for "localhost" signed by a CA made with openssl
    for the run. It keeps every request and answers each with a wctp-Success
    carrying TRACKING_NUMBER."""

    def __init__(self, session):
        self.requests = []
        folder = session.path("carrier")
        os.makedirs(folder)
        self.ca_file = os.path.join(folder, "ca.pem")
        key, certificate = os.path.join(folder, "server.key"), os.path.join(folder, "server.pem")
        extensions = os.path.join(folder, "server.ext")
        with open(extensions, "w") as f:
            f.write("subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\n"
                    "extendedKeyUsage=serverAuth\n")
        ec_key = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
        for argv in (
                ["req", "-x509", *ec_key, "-keyout", os.path.join(folder, "ca.key"),
                 "-out", self.ca_file, "-days", "30", "-subj", "/CN=E2E carrier CA",
                 "-addext", "basicConstraints=critical,CA:TRUE",
                 "-addext", "keyUsage=critical,keyCertSign,cRLSign"],
                ["req", *ec_key, "-keyout", key, "-out", os.path.join(folder, "server.csr"),
                 "-subj", "/CN=localhost"],
                ["x509", "-req", "-in", os.path.join(folder, "server.csr"), "-CA", self.ca_file,
                 "-CAkey", os.path.join(folder, "ca.key"), "-CAcreateserial", "-out",
                 certificate, "-days", "30", "-extfile", extensions]):
            result = subprocess.run(["openssl", *argv], cwd=folder, capture_output=True,
                                    text=True)
            if result.returncode != 0:
                raise CheckFailed("openssl " + " ".join(argv) + ": " + result.stderr)

        carrier = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
                carrier.requests.append((self.path, self.headers.get("Content-Type"), body))
                answer = ('<?xml version="1.0"?><wctp-Operation wctpVersion="wctp-dtd-v1r3">'
                          '<wctp-Confirmation><wctp-Success successCode="200" '
                          f'successText="Accepted" trackingNumber="{TRACKING_NUMBER}"/>'
                          '</wctp-Confirmation></wctp-Operation>').encode()
                self.send_response(200)
                self.send_header("Content-Type", "text/xml")
                self.send_header("Content-Length", str(len(answer)))
                self.end_headers()
                self.wfile.write(answer)

            def log_message(self, *arguments):
                pass

        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(certificate, key)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.socket = context.wrap_socket(self.server.socket, server_side=True)
        self.url = f"https://localhost:{self.server.server_address[1]}/wctp"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        log(f"a WCTP server answers at {self.url}")

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def set_up_wctp(session, program):
    """The carrier's server, and the program's settings made with --set: the
    channel wctp and its settings, the security code from standard input; no
    COM port, paging sequence or modem."""
    carrier = WctpCarrier(session)
    for key, value in (("wctp.url", carrier.url), ("wctp.sender", WCTP_SENDER),
                       ("wctp.recipient", WCTP_RECIPIENT), ("wctp.ca-file", carrier.ca_file),
                       ("wctp.security-code", "-"), ("channel", "wctp")):
        result = subprocess.run([program, "--set", key, value],
                                env=session.clock.environment(session.env),
                                input=WCTP_SECURITY_CODE + "\n", capture_output=True, text=True,
                                timeout=30)
        check(result.returncode == 0, f"--set {key}: {result.stdout.strip()}{result.stderr.strip()}")
        check(WCTP_SECURITY_CODE not in result.stdout + result.stderr,
              f"--set {key} does not show the security code")
    return carrier


def check_wctp_page(session, carrier, due):
    """The one request the server received, and the page log's record of it."""
    check(wait_for(lambda: carrier.requests, 30, 0.1), "the carrier's server received the page")
    time.sleep(0.5)
    check(len(carrier.requests) == 1, f"exactly one request ({len(carrier.requests)})")
    path, content_type, body = carrier.requests[0]
    check(path == "/wctp" and content_type == "text/xml",
          f"a POST of text/xml to /wctp ({path}, {content_type})")
    root = xml.etree.ElementTree.fromstring(body)
    originator = root.find("wctp-SubmitClientMessage/wctp-SubmitClientHeader/"
                           "wctp-ClientOriginator")
    recipient = root.find("wctp-SubmitClientMessage/wctp-SubmitClientHeader/wctp-Recipient")
    text = root.findtext("wctp-SubmitClientMessage/wctp-Payload/wctp-Alphanumeric")
    check(root.tag == "wctp-Operation" and root.get("wctpVersion") == "wctp-dtd-v1r3"
          and originator is not None and originator.get("senderID") == WCTP_SENDER
          and originator.get("securityCode") == WCTP_SECURITY_CODE
          and recipient is not None and recipient.get("recipientID") == WCTP_RECIPIENT
          and text == WCTP_MESSAGE,
          f"the request is WCTP with the sender, security code, recipient and message: {body!r}")
    records = wait_for(lambda: session.page_log(), 10, 0.1)
    check(records is not None and len(records) == 1, f"the page log holds one record ({records})")
    record = records[0]
    check(record["outcome"] == "sent" and record["channel"] == "wctp"
          and record["origin"] == "schedule" and record["time"] == f"{due:%H:%M}"
          and record["message"] == WCTP_MESSAGE and record["device"] == carrier.url
          and record["port"] == "" and record.get("tracking") == TRACKING_NUMBER
          and record.get("codes") == ["200"],
          f"the record names the channel, the server and the tracking number: {record}")
    with open(session.path("state", PROGRAM, "page-log.jsonl")) as f:
        log_text = f.read()
    check(WCTP_SECURITY_CODE not in log_text, "the security code is not in the page log")


def scenario_wctp(session):
    session.start_x()
    session.start_tray_host()
    program = session.install_program()
    carrier = set_up_wctp(session, program)
    due = session.clock.next_due_minute(margin_seconds=30)
    session.write_items([(due, WCTP_MESSAGE)])
    log(f"item {WCTP_MESSAGE!r} due at {due:%H:%M}")

    # Once hidden in the tray, the clock goes to just before the item's minute.
    process = start_hidden(session, program)
    check(process.poll() is None, "the program runs without a modem or COM port")
    session.clock.move_to(just_before(due))

    check_wctp_page(session, carrier, due)
    exit_from_tray(session, process)
    with open(session.path("program.log"), "rb") as f:
        output_text = f.read().decode(errors="replace")
    check(WCTP_SECURITY_CODE not in output_text, "the security code is not in the program's output")
    carrier.close()


def scenario_wctp_headless(session):
    session.env = session.program_environment()
    program = session.install_program()
    carrier = set_up_wctp(session, program)
    due = session.clock.next_due_minute(margin_seconds=30)
    session.write_items([(due, WCTP_MESSAGE)])
    log(f"item {WCTP_MESSAGE!r} due at {due:%H:%M}")

    environment = session.clock.environment(session.env)
    environment.pop("DISPLAY", None)
    lines = []
    process = session.spawn([program, "--headless"], env=environment, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)

    def collect():
        for line in process.stderr:
            lines.append(line.rstrip("\n"))
    threading.Thread(target=collect, daemon=True).start()
    check(bool(wait_for(lambda: any("scheduling the items of" in line for line in lines), 30)),
          "--headless schedules today's items: " + " | ".join(lines))
    session.clock.move_to(just_before(due))

    told = f' page {due:%H:%M} "{WCTP_MESSAGE}" by WCTP to {carrier.url}: sent ' \
           f'(tracking number {TRACKING_NUMBER})'
    check_wctp_page(session, carrier, due)
    check(bool(wait_for(lambda: any(line.endswith(told) for line in lines), 10)),
          f"--headless tells the page with its tracking number: {lines[-1] if lines else ''}")
    process.send_signal(signal.SIGTERM)
    try:
        code = process.wait(15)
    except subprocess.TimeoutExpired:
        raise CheckFailed("--headless did not end on SIGTERM")
    check(code == 0, f"--headless ends with status 0 on SIGTERM ({code})")
    check(not any(WCTP_SECURITY_CODE in line for line in lines),
          "the security code is in no line of --headless")
    carrier.close()


def scenario_recipient_typing(session):
    program, _ = set_up_tray_session(session)
    config = session.path("config", PROGRAM)
    with open(os.path.join(config, "recipients.json"), "w") as f:
        json.dump({"recipients": [{"name": "DANA", "channel": "sms", "address": "+15550100"}],
                   "groups": []}, f)
    process = start_hidden(session, program)
    session.double_click(session.tray_icons()[0])
    shown = wait_for(lambda: session.main_windows(only_visible=True), 10)
    check(bool(shown), "a double-click on the tray icon shows the main window")
    window = shown[0]
    day_file = session.path("data", PROGRAM, session.clock.now().strftime("%Y%m%d") + ".pdt")

    def new_item(time_text, tick_dana, message):
        """Add, then the time, the choice and the message typed through the
        X keyboard, Enter from box to box, and the space bar on OK."""
        session.press(window, "alt+a")
        dialogs = wait_for(lambda: session.xdotool("search", "--onlyvisible", "--name",
                                                   "^New Item$").split(), 10)
        check(bool(dialogs), "Add opens the New Item dialog")
        dialog = dialogs[0]
        session.xdotool("windowfocus", "--sync", dialog)
        session.xdotool("type", "--delay", "60", time_text)
        session.xdotool("key", "--delay", "150", "Return")  # into the "To" choice
        if tick_dana:
            session.xdotool("key", "--delay", "150", "space")  # ticks its first entry, DANA
        session.xdotool("key", "--delay", "150", "Return")  # into the message
        session.xdotool("type", "--delay", "60", message)
        session.xdotool("key", "--delay", "150", "Return", "Return", "space")  # option, OK, press
        check(wait_for(lambda: not session.xdotool("search", "--onlyvisible", "--name",
                                                   "^New Item$").split(), 10),
              "OK closes the New Item dialog")

    def records():
        try:
            with open(day_file, "rb") as f:
                return f.read()
        except FileNotFoundError:
            return b""

    new_item("7:15", True, "check backups, Dana")
    expected = b'"07:15","check backups, Dana","DANA"\r\n'
    check(wait_for(lambda: records() == expected, 5),
          f"typed to a text recipient, small letters stay: {expected!r} (got {records()!r})")
    new_item("7:20", False, "call home")
    expected += b'"07:20","CALL HOME"\r\n'
    check(wait_for(lambda: records() == expected, 5),
          f"typed to the default recipient, letters become capitals: {expected!r} "
          f"(got {records()!r})")
    exit_through_menu(session, process, window)


GROUP_MESSAGE = "E2E ON CALL 3"
GROUP_NAME = "ON CALL"
# Three recipients on three channels, in the group's order: a paging
# terminal dialled through the modem, a phone the same mobile modem texts,
# and a pager of the carrier's WCTP server.
GROUP_MEMBERS = (("TERMINAL", "tap", "5551234/123"), ("MOBILE", "sms", "+15551234567"),
                 ("CARRIER", "wctp", WCTP_RECIPIENT))


def set_up_group(session, program):
    """COM1: a mobile modem whose data calls reach a paging terminal; the
    WCTP server's shared settings made with --set (the channel stays tone,
    the default recipient's); the recipients and their group written as the
    program keeps them; an item naming the group due at the next minute."""
    transcript = session.path("modem.log")
    device = session.start_modem("--far-side", "mobile+tap", "--transcript", transcript)
    session.write_settings(device)
    carrier = WctpCarrier(session)
    for key, value in (("wctp.url", carrier.url), ("wctp.sender", WCTP_SENDER),
                       ("wctp.ca-file", carrier.ca_file), ("wctp.security-code", "-")):
        result = subprocess.run([program, "--set", key, value],
                                env=session.clock.environment(session.env),
                                input=WCTP_SECURITY_CODE + "\n", capture_output=True, text=True,
                                timeout=30)
        check(result.returncode == 0, f"--set {key}: {result.stdout.strip()}{result.stderr.strip()}")
    book = {"recipients": [{"name": name, "channel": channel, "address": address}
                           for name, channel, address in GROUP_MEMBERS],
            "groups": [{"name": GROUP_NAME, "members": [name for name, _, _ in GROUP_MEMBERS]}]}
    with open(session.path("config", PROGRAM, "recipients.json"), "w") as f:
        json.dump(book, f, indent=4)
    due = session.clock.next_due_minute(margin_seconds=30)
    folder = session.path("data", PROGRAM)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, due.strftime("%Y%m%d") + ".pdt"), "ab") as f:
        f.write(f'"{due:%H:%M}","{GROUP_MESSAGE}","{GROUP_NAME}"\r\n'.encode())
    log(f"item {GROUP_MESSAGE!r} for {GROUP_NAME} due at {due:%H:%M}")
    return carrier, transcript, due


def check_group_pages(session, carrier, transcript, due):
    """Each member received the page byte for byte, one after the other, and
    the page log and the record of what was paged name each of them."""
    records = wait_for(lambda: len(session.page_log() or []) >= 3 and session.page_log(), 60, 0.2)
    check(bool(records), f"the page log holds three records ({session.page_log()})")
    time.sleep(0.5)
    records = session.page_log()
    check(len(records) == 3, f"exactly three records ({records})")
    for record, (name, channel, _) in zip(records, GROUP_MEMBERS):
        check(record["outcome"] == "sent" and record["channel"] == channel
              and record["origin"] == "schedule" and record["time"] == f"{due:%H:%M}"
              and record["message"] == GROUP_MESSAGE and record.get("recipient") == name
              and record.get("group") == GROUP_NAME,
              f"the record names {name} of {GROUP_NAME} and its channel {channel}: {record}")

    expected = (with_even_parity(b"AT\r" b"AT\\N0%C0\r" b"ATDT5551234\r" b"\r" b"\x1bPG1\r"
                                 + tap_block("123", GROUP_MESSAGE) + b"\x04\r" b"ATH\r")
                + b"AT\rAT+CPIN?\rAT+CMGF=1\rAT+CSCS=\"IRA\"\r"
                + b"AT+CMGS=\"+15551234567\",145\r" + GROUP_MESSAGE.encode() + b"\x1a")
    got = session.page_bytes()
    check(got == expected, f"the modem received the TAP call and the text message exactly: "
                           f"{expected!r} (got {got!r})")
    with open(transcript) as f:
        notes = f.read()
    check(f"# TAP terminal: page for 123 accepted: {GROUP_MESSAGE}" in notes
          and "\n! " not in "\n" + notes,
          "the terminal took the page and every check of the modem passed")

    check(len(carrier.requests) == 1, f"the WCTP server received one page ({carrier.requests})")
    _, _, body = carrier.requests[0]
    root = xml.etree.ElementTree.fromstring(body)
    recipient = root.find("wctp-SubmitClientMessage/wctp-SubmitClientHeader/wctp-Recipient")
    text = root.findtext("wctp-SubmitClientMessage/wctp-Payload/wctp-Alphanumeric")
    check(recipient is not None and recipient.get("recipientID") == WCTP_RECIPIENT
          and text == GROUP_MESSAGE, f"the WCTP page went to the member's recipient ID: {body!r}")

    with open(session.path("state", PROGRAM, "paged-items.jsonl")) as f:
        rows = [json.loads(line) for line in f.read().splitlines()]
    check([(row.get("recipient"), row.get("group"), "sending" in row) for row in rows]
          == [(name, GROUP_NAME, False) for name, _, _ in GROUP_MEMBERS],
          f"what was paged is kept per recipient: {rows}")


def scenario_group(session):
    session.start_x()
    session.start_tray_host()
    program = session.install_program()
    carrier, transcript, due = set_up_group(session, program)
    process = start_hidden(session, program)
    check(session.clock.seconds_until(due) > 0.5, "the program was ready before the item's minute")
    session.clock.move_to(just_before(due))
    check_group_pages(session, carrier, transcript, due)
    exit_from_tray(session, process)
    carrier.close()


def scenario_group_headless(session):
    session.env = session.program_environment()
    program = session.install_program()
    carrier, transcript, due = set_up_group(session, program)
    environment = session.clock.environment(session.env)
    environment.pop("DISPLAY", None)
    lines = []
    process = session.spawn([program, "--headless"], env=environment, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)

    def collect():
        for line in process.stderr:
            lines.append(line.rstrip("\n"))
    threading.Thread(target=collect, daemon=True).start()
    check(bool(wait_for(lambda: any("scheduling the items of" in line for line in lines), 30)),
          "--headless schedules today's items: " + " | ".join(lines))
    session.clock.move_to(just_before(due))
    check_group_pages(session, carrier, transcript, due)
    for name, channel, _ in GROUP_MEMBERS:
        told = f' page {due:%H:%M} "{GROUP_MESSAGE}" for {name} in {GROUP_NAME} by {channel.upper()} '
        check(bool(wait_for(lambda: any(told in line and line.endswith(": sent")
                                        or told in line and ": sent (tracking" in line
                                        for line in lines), 10)),
              f"--headless tells the page to {name}: " + " | ".join(lines))
    process.send_signal(signal.SIGTERM)
    try:
        code = process.wait(15)
    except subprocess.TimeoutExpired:
        raise CheckFailed("--headless did not end on SIGTERM")
    check(code == 0, f"--headless ends with status 0 on SIGTERM ({code})")
    carrier.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--modem-sim", required=True)
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--statusnotifier-desktop",
                        help="tq-statusnotifier-desktop (the scenario statusnotifier)")
    parser.add_argument("--scenario", required=True,
                        choices=["tray", "no-tray", "silent-modem", "edits-while-hidden",
                                 "statusnotifier", "channels", "wctp", "wctp-headless",
                                 "recipient-typing", "group", "group-headless"])
    parser.add_argument("--keep", action="store_true", help="keep the temporary folder")
    args = parser.parse_args()

    missing = [tool for tool in TOOLS + (["trayer"]) + SCENARIO_TOOLS.get(args.scenario, [])
               if shutil.which(tool) is None]
    if missing:
        print("skipped: missing " + ", ".join(missing) + " (make check installs them)")
        return 77
    if args.scenario == "statusnotifier" and not args.statusnotifier_desktop:
        parser.error("the scenario statusnotifier needs --statusnotifier-desktop")

    session = Session(args)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        {"tray": scenario_tray, "no-tray": scenario_no_tray,
         "silent-modem": scenario_silent_modem,
         "edits-while-hidden": scenario_edits_while_hidden,
         "statusnotifier": scenario_statusnotifier,
         "channels": scenario_channels,
         "wctp": scenario_wctp,
         "wctp-headless": scenario_wctp_headless,
         "recipient-typing": scenario_recipient_typing,
         "group": scenario_group,
         "group-headless": scenario_group_headless}[args.scenario](session)
        log("passed")
        return 0
    except CheckFailed as failure:
        log("FAILED: " + str(failure))
        try:
            with open(session.path("program.log"), "rb") as f:
                text = f.read().decode(errors="replace")
            if text:
                print("--- program output ---\n" + text[-4000:])
        except OSError:
            pass
        return 1
    finally:
        session.close()


if __name__ == "__main__":
    sys.exit(main())
