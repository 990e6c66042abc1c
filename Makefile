BUILD_DIR ?= build
CMAKE_FLAGS ?=
ifdef CI
CMAKE_FLAGS += -DTINTORA_WERROR=ON
endif
# make test SANITIZE=1: everything built with AddressSanitizer and UndefinedBehaviorSanitizer,
# in a build folder of its own.
ifdef SANITIZE
BUILD_DIR := build-sanitize
CMAKE_FLAGS += -DTINTORA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
endif
JOBS ?= $(shell nproc)

.PHONY: all build run test test-debian13 package fuzz deps test-deps clean format
FUZZ_SECONDS ?= 300

all: build

build:
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: deps
	$(MAKE) build
	./$(BUILD_DIR)/tintora

test: test-deps
	$(MAKE) build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# The same tests on Debian 13, in a chroot that scripts/debian13 makes in build-debian13/ (root or
# sudo); its build folder is build-debian13/build.
test-debian13:
	./scripts/debian13 make test BUILD_DIR=build-debian13/build JOBS=$(JOBS)

# A Debian package of an optimised build for /usr, in build-package/.
package:
	./scripts/install-deps package
	cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr $(CMAKE_FLAGS)
	cmake --build build-package -j $(JOBS) --target tintora
	cd build-package && cpack

# Each fuzz target for FUZZ_SECONDS (five minutes by default), from the seeds in tests/fuzz/corpus.
fuzz:
	./scripts/install-deps fuzz
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DTINTORA_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS) --target fuzz_numbers fuzz_inifile fuzz_picture
	./scripts/run-fuzzers build-fuzz $(FUZZ_SECONDS)

deps:
	./scripts/install-deps build

test-deps:
	./scripts/install-deps test

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR)
