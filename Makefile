# Thin wrapper over CMake.  `make run` and `make test` are all a newcomer needs.
BUILD      ?= build
JOBS       ?= $(shell nproc)
BUILD_DEPS  = g++ cmake make pkg-config
TEST_DEPS   = libgtest-dev libvterm-dev tmux

.PHONY: build run test test-sanitize bench install package clean

build:
	@tools/needs $(BUILD_DEPS) $(TEST_DEPS)
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target lanternforge

run: build
	@$(BUILD)/lanternforge

test: build
	@cmake --build $(BUILD) -j $(JOBS)
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	@tools/needs $(BUILD_DEPS) $(TEST_DEPS)
	@cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DLF_SANITIZE=ON >/dev/null
	@cmake --build build-sanitize -j $(JOBS)
	@ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

bench: build
	@cmake --build $(BUILD) -j $(JOBS) --target bench_all
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done; true

clean:
	rm -rf $(BUILD) build-sanitize

# The program and its manual page under PREFIX; DESTDIR stages them elsewhere
# (make install DESTDIR=/tmp/stage, or PREFIX=~/.local without root).
PREFIX ?= /usr/local

install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package: $(BUILD)/lanternforge_1.0.0_amd64.deb.
package: build
	@cd $(BUILD) && cpack -G DEB

# The pictures in docs/images, made again from a real session of the program.
.PHONY: pictures
pictures: build
	@BUILD=$(BUILD) tools/pictures.sh
