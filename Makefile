# Convenience wrapper around CMake. Every build first runs scripts/bootstrap,
# which installs the Debian packages the build and the demo need (only those
# missing, so a second run costs nothing).
#   make        release build into build/
#   make test   sanitizer build into build-test/, run ctest
#   make demo   release build, then write the sample collection in build/demo/ and run the tools on it
#   make bench  release build, then run the benchmarks (inputs kept in build/bench-data/)
#   make bench-smoke  release build, then every benchmark job once on small inputs
#               (build/bench-data/small/); fails when a job fails
#   make fuzz   clang fuzz build, each target run FUZZ_SECONDS (default 60)
JOBS ?= $(shell nproc 2>/dev/null || echo 4)

.PHONY: all bootstrap build test demo bench bench-smoke fuzz clean

FUZZ_SECONDS ?= 60

all: build

bootstrap:
	scripts/bootstrap

build: bootstrap
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKORVAN_TESTS=ON
	cmake --build build -j $(JOBS)

test: bootstrap
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DKORVAN_SANITIZE=ON
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS)

demo: build
	scripts/demo build build/demo

bench: build
	scripts/bench build

bench-smoke: build
	scripts/bench --smoke build

fuzz:
	scripts/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build build-test build-fuzz demo
