# make run    — set up a fresh Debian 12 machine, build, start Orvel
# make check  — the same set-up, then every test through CTest
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: setup build run check bench clean

setup:
	./scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/orvel

check: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	node bench/run.mjs

clean:
	rm -rf $(BUILD) web/vendor
