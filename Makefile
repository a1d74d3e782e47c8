# The front door: `make run` and `make test`.
FILE ?= examples/three_blocks.txt
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test clean

all: build

build:
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

run: build
	@scripts/run_example.sh "$(FILE)"

test: build
	@ctest --preset release -j $(JOBS)

clean:
	rm -rf build
