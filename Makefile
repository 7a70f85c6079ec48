# SPDX-License-Identifier: GPL-3.0-or-later
# The two commands a player or a developer needs: `make run` and `make test`.
BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps configure build run install deb test test-asan test-tsan fuzz soak bench clean

all: build

deps:
	./scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD)

# `make run TRANSLATION=en` reads the demo in its English translation (a language code
# found among the translations, or a .po file).
run: build
	$(BUILD)/tessaroon $(if $(TRANSLATION),--translation $(TRANSLATION)) $(BUILD)/demo-game

# The program, its menu entry, icons, metainfo, manual page and README under PREFIX
# (DESTDIR is honoured for staging).
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX) --strip

# build/tessaroon_<version>_amd64.deb
deb: build
	cd $(BUILD) && cpack -G DEB

test: build
	cd $(BUILD) && ctest --output-on-failure -j2

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer; any report fails.
test-asan:
	$(MAKE) test BUILD=build-asan \
	  CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSAROON_SANITIZE=address"

# The tests whose code runs on more than one thread (sound device, music rendering,
# SoundFont loading, movie decoding) under ThreadSanitizer.
TSAN_TESTS ?= $(shell grep -v '^#' tests/tsan-tests.txt | paste -sd'|')
test-tsan:
	$(MAKE) build BUILD=build-tsan \
	  CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSAROON_SANITIZE=thread"
	cd build-tsan && ctest --output-on-failure -j2 -R '$(TSAN_TESTS)'

# The libFuzzer targets (clang, address and undefined-behaviour sanitizers) and their
# seed corpora from the demo game, then each target once over its seeds: one that no
# longer builds, or fails on the game's own files, fails here. fuzz/CMakeLists.txt says
# how to fuzz with one. (ccache, where installed, keeps a rebuild short.)
FUZZ_LAUNCHER := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fuzz: build
	cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo $(FUZZ_LAUNCHER)
	cmake --build build-fuzz
	./scripts/fuzz-corpus $(BUILD)/demo-game build-fuzz/corpus
	./scripts/fuzz-seeds build-fuzz

# Twenty rounds of every story path and every extras room in a real window, with the
# process's memory, threads and open files after each round.
SOAK_ROUNDS ?= 20
soak: build
	cmake --build $(BUILD) --target soak
	QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1024x768x24" \
	  $(BUILD)/soak $(BUILD)/demo-game $(SOAK_ROUNDS)

bench: build
	cmake --build $(BUILD) --target benchmarks
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; QT_QPA_PLATFORM=offscreen $$b; done

clean:
	rm -rf $(BUILD) build-asan build-tsan build-fuzz
