# The front door: `make run`, `make test`, `make bench`, `make fuzz`,
# `make web`, `make web-test` and `make web-bench`.
FILE ?= examples/three_blocks.txt
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60

.PHONY: all build run test bench fuzz web web-test web-bench clean

all: build

build:
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

run: build
	@scripts/run_example.sh "$(FILE)"

test: build
	@ctest --preset release -j $(JOBS)

bench:
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target blocos_bench >/dev/null
	@build/bench/blocos_bench

fuzz:
	@scripts/fuzz.sh -max_total_time=$(FUZZ_SECONDS)

web:
	@scripts/web.sh build

web-test:
	@scripts/web.sh test

web-bench:
	@scripts/web.sh bench

clean:
	rm -rf build
