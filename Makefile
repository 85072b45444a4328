# The two set-up commands of the README: `make run` and `make test`. Both install what the
# project needs from Debian's packages when run as root (or print the one line to run when
# not), configure with CMake and build; then `run` starts the program and `test` runs every
# test through ctest without a display.

BUILD_DIR ?= build
JOBS ?= $(shell nproc)

# Build: compiler, CMake, Qt 6 Widgets and PrintSupport, libcups, the stand-in fonts.
# Tests: a private CUPS scheduler with its client tools, poppler to read printed PDFs back.
# Running without a screen: a virtual X display.
PACKAGES = g++ make cmake qt6-base-dev qt6-qpa-plugins libcups2-dev fonts-liberation fonts-league-spartan \
           cups cups-client cups-bsd poppler-utils xvfb xauth

.PHONY: deps configure build run test bench clean

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing: $$missing"; \
	    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	  else \
	    echo "Missing Debian packages; as root run:"; \
	    echo "  apt-get install -y $$(echo $$missing)"; \
	    exit 1; \
	  fi; \
	fi

configure: deps
	cmake -S . -B $(BUILD_DIR) -DWARNINGS_AS_ERRORS=ON

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ] && [ -z "$$QT_QPA_PLATFORM" ]; then \
	  echo "No display: run it under a virtual one, for example: xvfb-run -a make run" >&2; \
	  exit 1; \
	fi
	$(BUILD_DIR)/dichiarazione-ici

test: build
	cd $(BUILD_DIR) && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
	  ctest --output-on-failure -j $(JOBS)

# Not a test: times what a user feels against a minimal Qt program, on the display there is or
# on a virtual one.
bench: configure
	cmake --build $(BUILD_DIR) --target bench -j $(JOBS)
	@if [ -n "$$DISPLAY" ] || [ -n "$$WAYLAND_DISPLAY" ]; then $(BUILD_DIR)/bench; \
	else xvfb-run -a -s "-screen 0 1280x1024x24" $(BUILD_DIR)/bench; fi

clean:
	rm -rf $(BUILD_DIR)
