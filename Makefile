# make run   : install what is missing, build, start the game
# make test  : install what is missing, build, run every test
# make bench : build in release mode and run the benchmarks
BUILD      ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

# make soak SEEDS=N : the random-input soak for N seeds (make soak-asan: the same in the sanitizer build)
SEEDS      ?= 200

.PHONY: all deps configure build test run bench clean asan soak soak-asan

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

run: build
	@if [ -x $(BUILD)/apps/flashcards/flashcards ]; then \
		$(BUILD)/apps/flashcards/flashcards; \
	else \
		echo "The game is not built yet; running the tests instead."; \
		ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS); \
	fi

bench:
	@$(MAKE) --no-print-directory build BUILD=build-bench BUILD_TYPE=Release
	@for b in $$(find build-bench/bench -name '*_bench' -type f -perm -u+x | sort); do "$$b" || exit 1; done

asan:
	@$(MAKE) --no-print-directory test BUILD=build-asan BUILD_TYPE=Debug CMAKE_ARGS="-DFC_SANITIZE=ON -DFC_BUILD_BENCH=OFF"

soak: build
	@$(BUILD)/tests/e2e/flashcards-soak --seeds $(SEEDS) --jobs $(JOBS) --out $(BUILD)/soak-failures

soak-asan:
	@$(MAKE) --no-print-directory soak BUILD=build-asan BUILD_TYPE=Debug CMAKE_ARGS="-DFC_SANITIZE=ON -DFC_BUILD_BENCH=OFF"

clean:
	rm -rf build build-asan build-bench build-web

# The browser build (make web-build, make web, make test-web) lives beside the web page's files.
-include web/web.mk

# make layers-check : every #include of src, apps, tests and bench against the layers (docs/ARCHITECTURE.md)
# make format       : clang-format -i over the C++ sources, with the root .clang-format
# make format-check : list the C++ sources that clang-format would change; fails when there is one
FORMAT_DIRS  := $(wildcard src apps tests bench tools examples)
FORMAT_FILES  = $(shell find $(FORMAT_DIRS) -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.cc' \) | sort)
CLANG_FORMAT ?= clang-format

.PHONY: layers-check format format-check

layers-check:
	@python3 scripts/check-layers.py

format:
	@$(CLANG_FORMAT) -i --style=file $(FORMAT_FILES)

format-check:
	@bad=0; for f in $(FORMAT_FILES); do \
		if ! $(CLANG_FORMAT) --dry-run -Werror --style=file "$$f" >/dev/null 2>&1; then echo "$$f"; bad=$$((bad + 1)); fi; \
	done; \
	if [ $$bad -ne 0 ]; then echo "format-check: $$bad file(s) differ from .clang-format (make format mends them)"; exit 1; fi; \
	echo "format-check: every C++ source follows .clang-format"
