# The front door: make run | make test | make build | make bench
BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: all deps build test run bench clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j2

run: build
	scripts/run-desktop $(BUILD)

bench: build
	@scripts/install-deps --bench
	bench/run $(BUILD)

clean:
	rm -rf $(BUILD)
