# The front door: `make run`, `make test`, `make bench`, `make fuzz`,
# `make web`, `make web-test` and `make web-bench`.
FILE ?= examples/three_blocks.txt
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60

.PHONY: all deps build run test bench fuzz web web-test web-bench clean

all: build

# What the build needs beyond g++, cmake and GoogleTest (the script says
# what it installs).
deps:
	@scripts/install_deps.sh

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

run: build
	@scripts/run_example.sh "$(FILE)"

test: build
	@ctest --preset release -j $(JOBS)

bench: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target blocos_bench >/dev/null
	@build/bench/blocos_bench

fuzz: deps
	@scripts/fuzz.sh -max_total_time=$(FUZZ_SECONDS)

web: deps
	@scripts/web.sh build

web-test: deps
	@scripts/web.sh test

web-bench: deps
	@scripts/web.sh bench

clean:
	rm -rf build
