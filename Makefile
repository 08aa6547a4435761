# The commands the README promises:
#   make run      builds the program and starts it (without a display: in a private X session)
#   make check    installs what is missing, builds with sanitizers and runs every test
#   make package  builds the Debian package build/release/tamsel-quorvane_<version>_amd64.deb

DEBIAN_PACKAGES := cmake ninja-build g++ lld pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev \
                   libbenchmark-dev clang-format libglib2.0-bin faketime openssl libical-dev libsystemd-dev python3-icalendar \
                   xvfb trayer xdotool x11-utils imagemagick desktop-file-utils python3 dbus-daemon python3-dbusmock \
                   dpkg-dev file appstream man-db systemd dbus-bin msmtp python3-aiosmtpd
SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)
JOBS ?= $(shell nproc)
# ctest runs more tests at once than there are cores: the end-to-end scenarios
# and the tests waiting for a minute or a modem's time-out spend most of their
# time asleep, and started first (their COST) they would otherwise hold the
# cores' places while the short tests queue behind them.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) + 6 )))

.PHONY: all deps check run build package format bench clean

all: build

# Installs the Debian packages the build and the tests need, when any is missing.
deps:
	@missing=""; \
	for p in $(DEBIAN_PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
		echo "Installing:$$missing"; \
		$(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -q && \
		$(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$missing; \
	fi

check: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(TEST_JOBS)

build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

# What `make run` needs: the program with its data and manual page, and for
# a machine without a display the modem simulator and the picture taker;
# no test or benchmark.
RUN_TARGETS := tamsel-quorvane tq-modem-sim tq-screenshot manual_page

# Starts the program on the user's desktop. Without a display it shows the
# program's main job instead: in a private X session with a tray host, the
# modem simulator and a throw-away profile, an item due in the next minute
# is paged; the transcript, the page log's line and a picture of the main
# window follow, and everything started is ended.
run: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target $(RUN_TARGETS)
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
		/usr/bin/python3 tools/run_without_display.py --build-dir build/release; \
	else \
		./build/release/bin/tamsel-quorvane; \
	fi

# The Debian package, from the release build.
package: build
	cd build/release && cpack -G DEB

# Every benchmark program, then one table of the figures beside their floors
# (bench/figures.py); a benchmark's "figure:" lines join the table.
bench: build
	@: > build/release/bench-output.txt
	@for b in build/release/bench/*/bench_*; do if [ -f "$$b" ] && [ -x "$$b" ]; then \
		{ "$$b"; echo $$? > build/release/bench-status; } | tee -a build/release/bench-output.txt; \
		[ "$$(cat build/release/bench-status)" = 0 ] || exit 1; fi; done
	@/usr/bin/python3 bench/figures.py --build-dir build/release --figure-lines build/release/bench-output.txt

format:
	find platform schedule icalendar settings dispatch runtime scheduler calendar resources editors cli headless shell program \
		tools tests bench \
		\( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | xargs clang-format -i

clean:
	rm -rf build
