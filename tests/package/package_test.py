#!/usr/bin/env python3
"""Builds the Debian package from a build tree with its CPack configuration
(as `make package` does from the release build), unpacks it with dpkg -x
into a throw-away root and checks it there: every file in its place, the
program's --version run from it, the launcher (desktop-file-validate), the
AppStream metainfo (appstreamcli validate --pedantic), the texts naming the
delivery channels, the manual page, the user unit (systemd-analyze --user
verify, where systemd is installed) and the dependencies.

Exits 77 (a skipped test) when a packaging tool is missing."""

import argparse
import gzip
import glob
import os
import shutil
import subprocess
import sys
import tempfile

PROGRAM = "tamsel-quorvane"
FILES = [
    "usr/bin/" + PROGRAM,
    f"usr/libexec/{PROGRAM}/{PROGRAM}-desktop",
    f"usr/share/{PROGRAM}/KeyMap.dat",
    f"usr/share/{PROGRAM}/help/Lumrik.html",
    f"usr/share/applications/{PROGRAM}.desktop",
    f"usr/share/icons/hicolor/48x48/apps/{PROGRAM}.png",
    f"usr/share/icons/hicolor/scalable/apps/{PROGRAM}.svg",
    f"usr/share/man/man1/{PROGRAM}.1.gz",
    f"usr/lib/systemd/user/{PROGRAM}-headless.service",
    f"usr/share/doc/{PROGRAM}/copyright",
    f"usr/share/doc/{PROGRAM}/changelog.gz",
]
NEEDED = ["dpkg-deb", "dpkg-shlibdeps", "file", "desktop-file-validate", "appstreamcli"]

failures = []


def check(condition, text, detail=""):
    print(("ok: " if condition else "FAILED: ") + text + (f"\n{detail}" if detail and not condition
                                                          else ""), flush=True)
    if not condition:
        failures.append(text)


def run(*argv, **kwargs):
    return subprocess.run(list(argv), capture_output=True, text=True, timeout=120, **kwargs)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--cpack", default="cpack")
    args = parser.parse_args()
    missing = [tool for tool in NEEDED if shutil.which(tool) is None]
    if missing:
        print("skipped: missing " + ", ".join(missing) + " (make check installs them)")
        return 77

    with tempfile.TemporaryDirectory(prefix="tq-package-") as work:
        built = run(args.cpack, "-G", "DEB", "--config",
                    os.path.join(args.build_dir, "CPackConfig.cmake"), "-B", work)
        packages = glob.glob(os.path.join(work, PROGRAM + "_*.deb"))
        check(built.returncode == 0 and len(packages) == 1, "cpack builds the .deb",
              built.stdout + built.stderr)
        if failures:
            return 1
        package = packages[0]
        root = os.path.join(work, "root")
        check(run("dpkg-deb", "-x", package, root).returncode == 0, "dpkg -x unpacks it")

        for path in FILES:
            check(os.path.isfile(os.path.join(root, path)), path + " is in the package")
        metainfo = glob.glob(os.path.join(root, "usr/share/metainfo/*.metainfo.xml"))
        check(len(metainfo) == 1, "one AppStream metainfo file")

        program = os.path.join(root, "usr/bin", PROGRAM)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        version = run(program, "--version", env=env)
        check(version.returncode == 0 and version.stdout.startswith(PROGRAM + " 3."),
              "the unpacked program answers --version", version.stdout + version.stderr)

        # The command hands the desktop to its front end in libexec/: on a
        # display platform that cannot start, Qt itself ends it, not a
        # front end that is not found.
        handed = run(program, env=dict(env, QT_QPA_PLATFORM="no-such-platform"))
        check(handed.returncode not in (0, 127) and "cannot be started" not in handed.stderr
              and "no-such-platform" in handed.stderr,
              "the unpacked program starts its desktop front end", handed.stderr)

        desktop = run("desktop-file-validate",
                      os.path.join(root, f"usr/share/applications/{PROGRAM}.desktop"))
        check(desktop.returncode == 0 and not desktop.stdout.strip(),
              "desktop-file-validate accepts the launcher", desktop.stdout + desktop.stderr)
        if metainfo:
            # Pedantic: a software centre's nits (an id in capitals) count too.
            appstream = run("appstreamcli", "validate", "--pedantic", "--no-net", metainfo[0])
            check(appstream.returncode == 0 and "P: " not in appstream.stdout
                  and "W: " not in appstream.stdout,
                  "appstreamcli validate --pedantic accepts the metainfo",
                  appstream.stdout + appstream.stderr)
            with open(metainfo[0]) as f:
                component = f.read()
            component_id = component.split("<id>")[1].split("</id>")[0]
            check(component_id == component_id.lower()
                  and os.path.basename(metainfo[0]) == component_id + ".metainfo.xml"
                  and "<id>org.tamselquorvane.TamselQuorvane</id>" in component,
                  "the AppStream id is lower case and the first packages' id is provided",
                  component)
            check(all(word in component for word in ("TAP", "SMS", "WCTP", "SNPP")),
                  "the metainfo names the delivery channels")
        with open(os.path.join(root, f"usr/share/applications/{PROGRAM}.desktop")) as f:
            launcher = f.read()
        check(all(word in launcher for word in ("TAP", "SMS", "WCTP", "SNPP")),
              "the launcher names the delivery channels", launcher)
        description = run("dpkg-deb", "-f", package, "Description").stdout
        check(all(word in description for word in ("TAP", "SMS", "WCTP", "SNPP")),
              "the package description names the delivery channels", description)

        with gzip.open(os.path.join(root, f"usr/share/man/man1/{PROGRAM}.1.gz"), "rt") as f:
            page = f.read()
        check(page.startswith(".TH ") and "\\-\\-import\\-ics" in page and ".SH FILES" in page,
              "the manual page carries the command table's options")

        unit_path = os.path.join(root, f"usr/lib/systemd/user/{PROGRAM}-headless.service")
        with open(unit_path) as f:
            unit = f.read()
        check(f"ExecStart=/usr/bin/{PROGRAM} --headless" in unit and "Restart=on-failure" in unit,
              "the user unit runs the installed program headless and restarts it on failure")
        # Incomplete settings end --headless with 78: the unit stops rather
        # than start again every 30 seconds for ever.
        check("\nRestartPreventExitStatus=78\n" in unit,
              "the user unit is not restarted for incomplete settings", unit)
        if shutil.which("systemd-analyze"):
            # Verified where its program lies in the unpacked root (it is not
            # installed), as a user unit, with a runtime folder of its own: a
            # build machine may have no user session.
            verified = os.path.join(work, os.path.basename(unit_path))
            with open(verified, "w") as f:
                f.write(unit.replace("ExecStart=/usr/bin/", f"ExecStart={root}/usr/bin/"))
            runtime = os.path.join(work, "runtime")
            os.mkdir(runtime, 0o700)
            result = run("systemd-analyze", "--user", "verify", "--man=no", verified,
                         env=dict(os.environ, XDG_RUNTIME_DIR=runtime))
            check(result.returncode == 0 and not result.stderr.strip(),
                  "systemd-analyze --user verify accepts the user unit",
                  result.stdout + result.stderr)
        else:
            print("not checked: systemd-analyze verify (systemd is not installed)")

        depends = run("dpkg-deb", "-f", package, "Depends").stdout
        check(all(name in depends for name in ("libical3", "libqt6widgets6", "qt6-qpa-plugins")),
              "the dependencies name the libraries the program links", depends)

    print(f"{len(failures)} checks failed" if failures else "the package holds together")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
