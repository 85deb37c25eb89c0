# `make` prepares the machine and builds; `make test` and `make run` do the same first.
BUILD ?= build
WINDOWS_BUILD ?= build-windows
JOBS ?= $(shell nproc)
# make fuzz: the libFuzzer build and the time each target runs, in seconds.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
# make clang: the whole tree built by clang-14 with warnings as errors.
CLANG_BUILD ?= build-clang

.PHONY: all bootstrap configure build test run bench demo clean fuzz clang format format-check windows windows-test

all: build

bootstrap:
	@mkdir -p $(BUILD) && scripts/bootstrap.sh > $(BUILD)/deps-path

configure: bootstrap
	@if [ ! -f $(BUILD)/build.ninja ]; then \
	  cmake -S . -B $(BUILD) -G Ninja -DVOSCA_DEPS="$$(cat $(BUILD)/deps-path)"; \
	fi

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

# The benchmarks beside their references, under a private X server for the
# start-up figures; `make bench ONLY="sha1 saturn"` runs some of them
# (sha1 saturn arcade startup scale).
bench: build
	@xvfb-run -a -s "-screen 0 1280x800x24 -noreset" $(BUILD)/bench/vosca-bench $(ONLY)

run: build
	$(BUILD)/install/vosca-kelpa-launcher

fuzz: bootstrap
	@if [ ! -f $(FUZZ_BUILD)/build.ninja ]; then \
	  CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) -G Ninja -DVOSCA_DEPS="$$(cat $(BUILD)/deps-path)" \
	    -DVOSCA_FUZZ=ON -DVOSCA_SANITIZE=address; \
	fi
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target vosca_fuzz_targets
	@tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clang: bootstrap
	@if [ ! -f $(CLANG_BUILD)/build.ninja ]; then \
	  CC=clang-14 CXX=clang++-14 cmake -S . -B $(CLANG_BUILD) -G Ninja -DVOSCA_DEPS="$$(cat $(BUILD)/deps-path)"; \
	fi
	@cmake --build $(CLANG_BUILD) -j $(JOBS)

# The test installation on a fresh demo data folder with synthetic game data.
demo: build
	scripts/demo.sh $(BUILD)

# The tracked C and C++ sources, formatted by .clang-format. format-check
# lists every difference and fails on any, so CI stops an unformatted change.
# Both prepare the machine first: a fresh one has no clang-format yet.
FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h' '*.c')

format: bootstrap
	@clang-format -i $(FORMAT_FILES)

format-check: bootstrap
	@clang-format --dry-run --Werror $(FORMAT_FILES)

# The 64-bit Windows build: the installation folder $(WINDOWS_BUILD)/install/
# and the tests as .exe files; `make windows-test` runs them under wine64.
windows:
	@mkdir -p $(WINDOWS_BUILD) && scripts/bootstrap.sh windows > $(WINDOWS_BUILD)/deps-path
	@if [ ! -f $(WINDOWS_BUILD)/build.ninja ]; then \
	  cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	    -DVOSCA_DEPS="$$(cat $(WINDOWS_BUILD)/deps-path)"; \
	fi
	@scripts/wine-session.sh $(WINDOWS_BUILD) cmake --build $(WINDOWS_BUILD) -j $(JOBS)

windows-test: windows
	@scripts/wine-session.sh $(WINDOWS_BUILD) \
	  ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j $(JOBS) --timeout 300

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(CLANG_BUILD) $(WINDOWS_BUILD)
