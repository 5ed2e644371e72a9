# Thin wrapper over CMake.  `make run` and `make test` are all a newcomer needs.
BUILD      ?= build
# The builds say what they make, not which directory they enter.
MAKEFLAGS  += --no-print-directory
JOBS       ?= $(shell nproc)
BUILD_DEPS  = g++ cmake make libansilove-dev libtomlplusplus-dev
TEST_DEPS   = pkg-config libgtest-dev libvterm-dev libpng-dev ansilove chromium fonts-pc locales python3 nodejs npm
# Developer builds (the tests, the benchmarks, CI) make every warning an error;
# the program built for use (run, install, package) leaves warnings warnings,
# so that a newer compiler's new warning never stops a user.
DEV_FLAGS   = -DCMAKE_BUILD_TYPE=Release -DLF_WERROR=ON

.PHONY: build run test test-sanitize bench install package package-check clean

# The program alone, with what building it needs.  A build directory set up
# before (by make test, say) keeps its settings.
build:
	@tools/needs $(BUILD_DEPS)
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target lanternforge

run: build
	@$(BUILD)/lanternforge

# Every test; the whole log goes to $(BUILD)/test.log, and what is printed ends
# with the output of each failing test and the line "N passed, N failed".
test:
	@tools/needs $(BUILD_DEPS) $(TEST_DEPS)
	@cmake -S . -B $(BUILD) $(DEV_FLAGS) -DLF_TESTS=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@tools/run-tests $(BUILD) $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer; the
# log goes to build-sanitize/test.log.
test-sanitize:
	@tools/needs $(BUILD_DEPS) $(TEST_DEPS)
	@cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DLF_WERROR=ON -DLF_TESTS=ON -DLF_SANITIZE=ON >/dev/null
	@cmake --build build-sanitize -j $(JOBS)
	@tools/run-tests build-sanitize $(JOBS)

# Every benchmark, each printing its figures; fails when any missed a target
# or gave up.
bench:
	@tools/needs $(BUILD_DEPS) ansilove less
	@cmake -S . -B $(BUILD) $(DEV_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target bench_all
	@failed=""; for b in $(BUILD)/bench/bench_*; do \
	  [ -x "$$b" ] || continue; "$$b" || failed="$$failed $${b##*/}"; \
	done; \
	if [ -n "$$failed" ]; then echo "bench: missed a target or gave up:$$failed"; exit 1; fi

clean:
	rm -rf $(BUILD) build-sanitize

# The program and its manual page under PREFIX; DESTDIR stages them elsewhere
# (make install DESTDIR=/tmp/stage, or PREFIX=~/.local without root).
PREFIX ?= /usr/local
# A shell that leaves the ~ of PREFIX=~/.local as it is (dash, zsh) gets it
# read as the home directory here.
INSTALL_PREFIX = $(patsubst ~/%,$(HOME)/%,$(patsubst ~,$(HOME),$(PREFIX)))

install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(INSTALL_PREFIX)"

# The Debian package: $(BUILD)/lanternforge_1.0.0_amd64.deb.
VERSION := $(shell sed -n 's/^project.lanternforge VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
DEB      = $(BUILD)/lanternforge_$(VERSION)_$(shell dpkg --print-architecture 2>/dev/null || echo amd64).deb

# cpack packs the directories it makes with the modes the umask gives them:
# under umask 022, whatever the caller's, they are rwxr-xr-x as Debian wants.
package: build
	@cd $(BUILD) && umask 022 && cpack -G DEB

# The package as Debian's lintian judges it: any error or warning fails.
package-check: package
	@tools/needs lintian
	@lintian --allow-root --fail-on error,warning $(DEB)
	@echo "lintian: $(DEB): no error, no warning"

# The pictures in docs/images, made again from a real session of the program.
.PHONY: pictures
pictures: build
	@BUILD=$(BUILD) tools/pictures.sh

# The libFuzzer targets of fuzz/, built by clang under ASan and UBSan in
# build-fuzz, each run for FUZZ_SECONDS; new inputs are kept in
# build-fuzz/corpus/<target>, crashes in build-fuzz/crash-*.
FUZZ_SECONDS ?= 20
FUZZ_TARGETS  = FuzzKeyDecoder FuzzInputLine FuzzMenuWriters FuzzLabelsFile FuzzAnsiArt FuzzColourCodes

.PHONY: fuzz
fuzz:
	@tools/needs clang libclang-rt-14-dev cmake make libansilove-dev libtomlplusplus-dev
	@cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DLF_FUZZ=ON -DLF_SANITIZE=ON -DLF_TESTS=OFF -DLF_WERROR=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target $(FUZZ_TARGETS)
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p build-fuzz/corpus/$$t; \
	  if build-fuzz/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	       -artifact_prefix=build-fuzz/crash-$$t- build-fuzz/corpus/$$t fuzz/seeds/$$t \
	       >build-fuzz/$$t.log 2>&1; then \
	    echo "$$t: clean, $$(sed -n 's/^stat::number_of_executed_units: *//p' build-fuzz/$$t.log) runs in $(FUZZ_SECONDS) s"; \
	  else \
	    tail -n 40 build-fuzz/$$t.log; echo "$$t: FAILED, see build-fuzz/$$t.log"; exit 1; \
	  fi; \
	done
