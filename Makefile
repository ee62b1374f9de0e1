# The front door: make run | make test | make build | make package | make bench
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
CMAKE_FLAGS ?=

.PHONY: all deps build test test-sanitize run package bench clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD)

# Every test, then the core and its tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j2
	$(MAKE) --no-print-directory test-sanitize

test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DTESSALINE_CORE_ONLY=ON -DTESSALINE_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j2

run: build
	scripts/run-desktop $(BUILD)

# The Debian package: $(BUILD)/tessaline_VERSION_ARCH.deb
package: build
	cd $(BUILD) && cpack

bench: build
	@scripts/install-deps --bench
	bench/run $(BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
