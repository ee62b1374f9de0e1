# The front door: make run | make test | make build | make package | make bench | make format
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
PORTABLE_BUILD ?= build-portable
LIBXML2_LATEST_BUILD ?= build-libxml2-latest
WINDOWS_BUILD ?= build-windows
CLANG_LIBCXX_BUILD ?= build-clang-libcxx
CLANG_BUILD ?= build-clang
CMAKE_FLAGS ?=

.PHONY: all deps build format check-format test test-sanitize test-clang test-portable test-libxml2-latest windows windows-core \
  test-windows windows-package windows-installer test-windows-installer test-windows-ui run package bench \
  clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD)

# The C++ files of src, tests and bench, and clang-format as .clang-format sets it up
# (Debian's clang-format 14).
FORMAT_FILES = find src tests bench -type f \( -name '*.cpp' -o -name '*.h' \) -print0
CLANG_FORMAT ?= clang-format

# Formats every C++ file in place.
format: deps
	@$(FORMAT_FILES) | xargs -0 $(CLANG_FORMAT) -i --style=file

# Fails, naming each file and line, when a C++ file is not formatted (make format
# fixes it).
check-format: deps
	@$(FORMAT_FILES) | xargs -0 $(CLANG_FORMAT) --dry-run -Werror --style=file

# The formatting check, then every test, then the core and its tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the clang builds, then with the
# portable POSIX calls, then the Windows build's tests under wine.
test: check-format build
	ctest --test-dir $(BUILD) --output-on-failure -j2
	$(MAKE) --no-print-directory test-sanitize
	$(MAKE) --no-print-directory test-clang
	$(MAKE) --no-print-directory test-portable
	$(MAKE) --no-print-directory test-libxml2-latest
	$(MAKE) --no-print-directory test-windows
	$(MAKE) --no-print-directory test-windows-installer

test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DTESSALINE_CORE_ONLY=ON -DTESSALINE_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j2

# The second compiler, clang, with warnings as errors: with LLVM's libc++ the core,
# the command-line tool and their tests, which run (GoogleTest built for libc++ once
# into a cache outside the clone, see scripts/build-libcxx-deps; the window is left
# out, Debian's Qt being built against libstdc++); with GCC's libstdc++ every program
# and library, the window included, without the test programs (the GCC build runs
# those).
test-clang: deps
	cmake -S . -B $(CLANG_LIBCXX_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/clang-libcxx.cmake \
	  -DTESSALINE_LIBCXX_DEPS="$$(scripts/build-libcxx-deps --print-prefix)" \
	  -DTESSALINE_CORE_ONLY=ON -DTESSALINE_WERROR=ON
	cmake --build $(CLANG_LIBCXX_BUILD) -j2
	ctest --test-dir $(CLANG_LIBCXX_BUILD) --output-on-failure -j2
	cmake -S . -B $(CLANG_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DTESSALINE_WERROR=ON -DTESSALINE_TESTS=OFF
	cmake --build $(CLANG_BUILD) -j2

# The core, the command-line tool and their tests with the portable form of every
# Linux-only call (TESSALINE_PORTABLE_POSIX): what macOS and the BSDs build, tested here.
# Optimised as the main build, but without debug information, which takes a quarter of
# the compile time.
test-portable: deps
	cmake -S . -B $(PORTABLE_BUILD) -G Ninja -DTESSALINE_CORE_ONLY=ON -DTESSALINE_PORTABLE_POSIX=ON \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG"
	cmake --build $(PORTABLE_BUILD)
	ctest --test-dir $(PORTABLE_BUILD) --output-on-failure -j2

# The core's tests again, linked against the newest libxml2 Debian has (unstable's,
# built once, static, into a cache outside the clone by scripts/build-libxml2), so
# that the reader is seen to behave the same on it as on the system's 2.9.
LIBXML2_LATEST_TESTS = conversion_tests platform_tests filelist_tests cli_tests tessaline-convert
test-libxml2-latest: deps
	@scripts/build-libxml2
	cmake -S . -B $(LIBXML2_LATEST_BUILD) -G Ninja -DTESSALINE_CORE_ONLY=ON \
	  -DTESSALINE_LIBXML2_PREFIX="$$(scripts/build-libxml2 --print-prefix)"
	cmake --build $(LIBXML2_LATEST_BUILD) --target $(LIBXML2_LATEST_TESTS)
	ctest --test-dir $(LIBXML2_LATEST_BUILD) --output-on-failure -j2

# The Windows build: tessaline-convert.exe and the core's test programs, cross-built
# with mingw-w64 against libraries built from Debian's source packages (kept in a
# cache outside the clone; see scripts/build-windows-deps). The desktop program
# tessaline.exe too once Qt for Windows is in that cache (scripts/build-windows-qt,
# built once: it takes long).
WINDOWS_QT = $$(scripts/build-windows-qt --print-prefix 2>/dev/null)
# The counts of the last ctest run's gtest programs under wine.
WINE_COUNTS = awk '/^\[  PASSED  \] [0-9]+ test/ {p += $$4} /^\[  FAILED  \] [0-9]+ test/ {f += $$4} \
  /^\[  SKIPPED \] [0-9]+ test/ {s += $$4} END {printf "wine: %d passed, %d failed, %d skipped\n", p, f, s}' \
  $(WINDOWS_BUILD)/Testing/Temporary/LastTest.log

windows-core:
	@scripts/install-deps --windows
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DTESSALINE_WINDOWS_DEPS="$$(scripts/build-windows-deps --print-prefix)" \
	  -DTESSALINE_WINDOWS_QT="$(WINDOWS_QT)" $(CMAKE_FLAGS)
	cmake --build $(WINDOWS_BUILD)

windows: windows-core
	@if [ -n "$(WINDOWS_QT)" ]; then cmake --build $(WINDOWS_BUILD) --target tessaline; else \
	  echo "windows: Qt for Windows is not built, so tessaline.exe is not either;" \
	    "scripts/install-deps --windows-ui builds it once (it takes long)"; fi

# The Windows test programs under wine, headless, in a wine prefix of their own
# inside the build folder. A wine that doesn't start fails the run. The window's
# tests are not among them (make test-windows-ui).
test-windows: windows-core
	ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j2 -LE windows-ui
	@$(WINE_COUNTS)

# The Windows package: $(WINDOWS_BUILD)/tessaline-VERSION-windows-x64.zip. With
# TESSALINE_SIGN_PKCS12 (and TESSALINE_SIGN_PASSWORD, TESSALINE_SIGN_TIMESTAMP_URL) set,
# its programs are signed; see scripts/sign-windows.
windows-package: windows
	@[ -n "$(WINDOWS_QT)" ] || { echo "windows-package: needs Qt for Windows (scripts/build-windows-qt)"; exit 1; }
	cmake --build $(WINDOWS_BUILD) --target windows-package

# The Windows installer: $(WINDOWS_BUILD)/tessaline-VERSION-windows-x64-setup.exe, from
# the package's folder; signed as the package is.
windows-installer: windows
	@[ -n "$(WINDOWS_QT)" ] || { echo "windows-installer: needs Qt for Windows (scripts/build-windows-qt)"; exit 1; }
	cmake --build $(WINDOWS_BUILD) --target windows-installer

# The installer under wine, each case in a fresh wine prefix: install, upgrade,
# uninstall, the installed programs at work (the window on a virtual display). Passes
# with one line when Qt for Windows is not built, since the installer needs the window.
test-windows-installer:
	@if [ -z "$(WINDOWS_QT)" ]; then \
	  echo "test-windows-installer: skipped, Qt for Windows is not built (scripts/install-deps --windows-ui)"; \
	else \
	  scripts/install-deps --windows-ui && \
	  $(MAKE) --no-print-directory windows-installer $(BUILD)/build.ninja && \
	  cmake --build $(BUILD) --target tessaline-convert && \
	  tests/windows/installer_test.sh $(WINDOWS_BUILD) $(BUILD); \
	fi

# The window's tests under wine, on the windows platform with a virtual X display
# (Xvfb); one of them leaves a screenshot of the window in $(WINDOWS_BUILD).
test-windows-ui: windows
	@[ -n "$(WINDOWS_QT)" ] || { echo "test-windows-ui: needs Qt for Windows (scripts/build-windows-qt)"; exit 1; }
	cmake --build $(WINDOWS_BUILD) --target ui_tests
	TESSALINE_WINE_DISPLAY=xvfb ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -L windows-ui
	@$(WINE_COUNTS)

run: build
	scripts/run-desktop $(BUILD)

# The Debian package: $(BUILD)/tessaline_VERSION_ARCH.deb
package: build
	cd $(BUILD) && cpack

bench: build
	@scripts/install-deps --bench
	bench/run $(BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(CLANG_LIBCXX_BUILD) $(CLANG_BUILD) $(PORTABLE_BUILD) \
	  $(LIBXML2_LATEST_BUILD) $(WINDOWS_BUILD)
