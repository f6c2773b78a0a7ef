# make run   - set up, build (release) and play the game in a window
# make test  - set up, build (debug) and run every test
# make bench - set up, build (release) and run the benchmarks
# make install - build (release) and install for this user (PREFIX=~/.local; e.g. PREFIX=/usr/local)
# make fuzz  - build the loaders' fuzz targets (clang) and run each for FUZZ_SECONDS
# make soak  - the whole campaign headless under ASan+UBSan, with findings and memory reported
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
.PHONY: setup run test bench asan-test fuzz soak clean install
PREFIX ?= $(HOME)/.local

setup:
	@bash scripts/setup

build/release/build.ninja:
	@cmake --preset release >/dev/null

build/debug/build.ninja:
	@cmake --preset debug >/dev/null

run: setup build/release/build.ninja
	@cmake --build --preset release -j $(JOBS) --target propwash
	@./build/release/app/propwash $(ARGS)

test: setup build/debug/build.ninja
	@cmake --build --preset debug -j $(JOBS)
	@ctest --preset debug -j $(JOBS)

asan-test: setup
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

bench: setup build/release/build.ninja
	@cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench/bench_*; do echo "== $$b"; \
	  SDL_VIDEODRIVER=$${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=$${SDL_AUDIODRIVER:-dummy} $$b --benchmark_min_time=0.2 || exit 1; done

install: setup build/release/build.ninja
	@cmake --build --preset release -j $(JOBS) --target propwash stock_sounds
	@cmake --install build/release --prefix $(PREFIX)
	@echo "Installed: $(PREFIX)/bin/propwash (saves in \$${XDG_DATA_HOME:-~/.local/share}/propwash)"

fuzz: setup
	@JOBS=$(JOBS) bash scripts/fuzz $(FUZZ_SECONDS)

soak: setup
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS) --target propwash stock_sounds
	@bash scripts/soak

clean:
	rm -rf build
