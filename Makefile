# The two set-up commands of the README: `make run` and `make test`. Both install what the
# project needs from Debian's packages when run as root (or print the one line to run when
# not), configure with CMake and build; then `run` starts the program and `test` runs every
# test through ctest without a display.

BUILD_DIR ?= build
JOBS ?= $(shell nproc)

# Build: compiler, CMake, Qt 6 Widgets and PrintSupport, libcups, the stand-in fonts; Qt's SVG
# icon engine draws the program's icon; its Italian translations word its own dialogs.
# Tests: a private CUPS scheduler with its client tools, poppler to read printed PDFs back, the
# desktop's tools that check the installed desktop entry, metainfo and MIME type.
# Running without a screen: a virtual X display.
# Sanitizers and fuzzing: clang 14 with its sanitizer and libFuzzer runtimes (only recommended
# by clang, so named here) and llvm-symbolizer for readable reports; clang-tidy for `make tidy`;
# clang-format for `make format` and `make format-check`.
# The Debian package: dpkg-dev (dpkg-shlibdeps finds the libraries it depends on), lintian (the
# checks every Debian package is held to), reuse (every file's licence and copyright stated).
# The archive of declarations: Qt's SQL drivers for its two engines (plugins, loaded by name, so
# nothing else brings them in), and PostgreSQL's server, which the archive tests start privately
# so that every archive test runs on PostgreSQL as well as on SQLite.
PACKAGES = g++ make cmake qt6-base-dev qt6-qpa-plugins libqt6svg6 qt6-translations-l10n libcups2-dev fonts-liberation fonts-league-spartan \
           libqt6sql6-sqlite libqt6sql6-psql libpq-dev postgresql \
           cups cups-client cups-bsd poppler-utils desktop-file-utils appstream shared-mime-info xvfb xauth \
           clang libclang-rt-14-dev llvm-14 clang-tidy-14 clang-format-14 \
           dpkg-dev lintian reuse

# `make test-sanitize`: the whole suite built by clang with AddressSanitizer (leaks included)
# and UndefinedBehaviorSanitizer, any report failing its test. `make fuzz`: each fuzz target of
# tests/fuzz for FUZZ_SECONDS, from its seeds.
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
DEB_DIR ?= build-deb
FUZZ_SECONDS ?= 60
CLANG_BUILD = -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug
SANITIZERS = -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
# Any report stops the program with an error, its stack named by file and line.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
                ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
# `make test-thread`: the suite built by clang with ThreadSanitizer, any race reported failing
# its test. Qt and the other libraries are not built with it: tests/tsan.supp names what is not
# checked in them and each report of what they order out of the sanitizer's sight, with why.
THREAD_DIR ?= build-thread
THREAD_SANITIZER = -fsanitize=thread -fno-omit-frame-pointer
THREAD_ENV = TSAN_OPTIONS="halt_on_error=0 exitcode=66 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp \
                external_symbolizer_path=/usr/lib/llvm-14/bin/llvm-symbolizer"

.PHONY: deps configure build run test test-sanitize test-thread fuzz tidy format format-check bench deb reuse clean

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

test-sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) $(CLANG_BUILD) -DWARNINGS_AS_ERRORS=ON \
	  -DCMAKE_CXX_FLAGS="$(SANITIZERS) -O1" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZERS)"
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen $(SANITIZER_ENV) \
	  ctest --output-on-failure -j $(JOBS)

test-thread: deps
	cmake -S . -B $(THREAD_DIR) $(CLANG_BUILD) -DWARNINGS_AS_ERRORS=ON \
	  -DCMAKE_CXX_FLAGS="$(THREAD_SANITIZER) -O1" -DCMAKE_EXE_LINKER_FLAGS="$(THREAD_SANITIZER)"
	cmake --build $(THREAD_DIR) -j $(JOBS)
	cd $(THREAD_DIR) && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen $(THREAD_ENV) \
	  ctest --output-on-failure -j $(JOBS)

# New inputs the fuzzers find go to $(FUZZ_DIR)/corpus, never into the seeds; an input that
# fails goes to $(FUZZ_DIR)/crashes/NAME, and belongs in tests/fuzz/crashes/NAME once fixed.
fuzz: deps
	cmake -S . -B $(FUZZ_DIR) $(CLANG_BUILD) -DFUZZING=ON -DWARNINGS_AS_ERRORS=ON \
	  -DCMAKE_CXX_FLAGS="$(SANITIZERS) -fsanitize=fuzzer-no-link -O1" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZERS)"
	cmake --build $(FUZZ_DIR) --target fuzzers -j $(JOBS)
	@set -e; for seeds in tests/fuzz/corpus/*/; do \
	  name=$$(basename $$seeds); \
	  mkdir -p $(FUZZ_DIR)/corpus/$$name $(FUZZ_DIR)/crashes/$$name; \
	  dict=; if [ -f tests/fuzz/$$name.dict ]; then dict=-dict=tests/fuzz/$$name.dict; fi; \
	  echo "fuzz_$$name: $(FUZZ_SECONDS) seconds"; \
	  env $(SANITIZER_ENV) $(FUZZ_DIR)/tests/fuzz/fuzz_$$name $$dict -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	    -print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/crashes/$$name/ $(FUZZ_DIR)/corpus/$$name $$seeds; \
	done

# clang-tidy's checks (.clang-tidy, which names the ones kept off and why) over every source of
# the program, its tests and tools, as the build compiles them; any finding fails. Built first:
# the sources include what the build generates.
tidy: build
	run-clang-tidy-14 -p $(BUILD_DIR) -j $(JOBS) -quiet '$(CURDIR)/(src|tests|tools)/.*\.cpp$$'

# The sources in the one style .clang-format states: `make format` rewrites them in it, `make
# format-check` changes nothing and fails on any line out of it.
SOURCES = $(shell git ls-files -- '*.cpp' '*.h')
format: deps
	clang-format-14 -i $(SOURCES)

format-check: deps
	@clang-format-14 --dry-run -Werror $(SOURCES) && echo "every source in the style of .clang-format"

# Not a test: times what a user feels against a minimal Qt program, on the display there is or
# on a virtual one.
bench: configure
	cmake --build $(BUILD_DIR) --target bench -j $(JOBS)
	@if [ -n "$$DISPLAY" ] || [ -n "$$WAYLAND_DISPLAY" ]; then $(BUILD_DIR)/bench; \
	else xvfb-run -a -s "-screen 0 1280x1024x24" $(BUILD_DIR)/bench; fi

# The Debian package of this edition (pass -DNOME_COMUNE=... -DANNO_DICHIARAZIONE=... and
# -DPACKAGE_MAINTAINER="Name <address>" through DEB_OPTIONS), built by CPack in $(DEB_DIR) for
# the prefix /usr, taking its stand-in fonts from the system's font packages; then its files
# listed and checked, and lintian run on it: any error or warning fails. Only the program and
# its documents are built: installing does not wait for the tests.
deb: deps
	cmake -S . -B $(DEB_DIR) -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
	  -DSYSTEM_FONTS=ON -DWARNINGS_AS_ERRORS=ON $(DEB_OPTIONS)
	cmake --build $(DEB_DIR) --target dichiarazione-ici documents -j $(JOBS)
	rm -f $(DEB_DIR)/*.deb
	cd $(DEB_DIR) && cpack -G DEB
	packaging/check-deb $(DEB_DIR)
	lintian --fail-on error,warning --display-info --tag-display-limit 0 $(DEB_DIR)/dichiarazione-ici_*.deb

# Every file of the repository states its licence and copyright, in its header or in
# .reuse/dep5, and every licence named has its text in LICENSES/.
reuse: deps
	reuse lint

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(THREAD_DIR) $(FUZZ_DIR) $(DEB_DIR)
