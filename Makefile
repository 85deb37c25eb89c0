# `make` prepares the machine and builds; `make test` and `make run` do the same first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all bootstrap configure build test run clean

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

run: build
	$(BUILD)/install/vosca-kelpa-launcher

clean:
	rm -rf $(BUILD)
