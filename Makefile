# The two commands a fresh machine needs: `make run` and `make test`.
DOC ?=
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test build program deps configure bench clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# What the program needs and no test.
program: configure
	@cmake --build $(BUILD_DIR) --target program -j $(JOBS)

run: program
	@$(BUILD_DIR)/bin/JaxoWnt

test: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# `make bench DOC=path/to/file.Jaxo` measures that document; without DOC
# each benchmark uses the documents it generates.
bench: build
	@cmake --build $(BUILD_DIR) --target benchmarks -j $(JOBS)
	@bash scripts/bench.sh $(BUILD_DIR) $(DOC)

# Removes the build only: the user's data folder (see README) stays.
clean:
	@rm -rf $(BUILD_DIR)
