# The whole set-up on a fresh Debian machine: `make run` builds and runs the program,
# `make test` builds and passes the tests. Presets live in CMakePresets.json.
.PHONY: all deps build run test asan test-asan tsan test-tsan windows test-windows bench \
        memcheck fuzz package clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default

# Options go in ARGS: make run ARGS="--profile examples/profiles/hide-tree.toml"
run: build
	build/default/bin/qxdrm-host $(ARGS)

test: build
	ctest --preset default

test-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan
	ctest --preset asan

test-tsan: deps
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan
	ctest --preset tsan

# The Windows build, cross-compiled with mingw-w64 into build/windows/bin; its tests under Wine.
windows:
	@scripts/install-deps --windows
	cmake --preset windows >/dev/null
	cmake --build --preset windows

test-windows: windows
	ctest --preset windows

clean:
	rm -rf build

# The Debian package from the default build and the zip from the Windows one, both in
# build/packages: what cmake --install puts in place, made into packages by CPack.
package: build windows
	cd build/default && cpack -B ../packages
	cd build/windows && cpack -B ../packages
	@ls -1 build/packages/*.deb build/packages/*.zip

# The host run headless from each example script under valgrind: no memory error, nothing
# definitely lost.
memcheck: build
	@scripts/install-deps --checks
	scripts/memcheck

# Each libFuzzer target for QX_FUZZ_SECONDS (default 30) from its seeds; a crash fails.
fuzz:
	@scripts/install-deps --checks
	scripts/fuzz

# Benchmarks (not part of the tests): every figure beside its baseline, medians of repetitions.
bench: build
	scripts/bench
