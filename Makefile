# make run   : install what is missing, build the game alone (compiler output in build/build.log;
#              VERBOSE=1 shows it instead), start the game
# make test  : install what is missing, build, run every test
# make bench : build in release mode and run the benchmarks
BUILD      ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
VERBOSE    ?=
BUILD_LOG   = $(BUILD)/build.log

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

# Only the game and what it needs (its generated sounds come with it): a first run should not wait for
# the tests and benchmarks. A parent sees one line; a failure shows the end of the log, where the
# error is (the build runs outside this make, so the log is not padded with its directory lines).
run: configure
	@if [ -n "$(VERBOSE)" ]; then \
		cmake --build $(BUILD) --target flashcards -j $(JOBS) || exit 1; \
	else \
		printf 'Building the game (compiler output in %s)...' "$(BUILD_LOG)"; \
		start=$$(date +%s); \
		if env -u MAKELEVEL -u MAKEFLAGS -u MFLAGS \
			cmake --build $(BUILD) --target flashcards -j $(JOBS) >"$(BUILD_LOG)" 2>&1; then \
			echo " done in $$(( $$(date +%s) - start )) s"; \
		else \
			echo " failed. The last 40 lines of $(BUILD_LOG):"; \
			tail -n 40 "$(BUILD_LOG)"; \
			echo "The whole log: $(BUILD_LOG)"; \
			exit 1; \
		fi; \
	fi
	@$(BUILD)/apps/flashcards/flashcards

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

# make serve : install the class server's packages, build, start it on 127.0.0.1:8080 with a SQLite file in
# $(SERVE_DATA), outside the tree so that make clean never takes it (SERVE_LISTEN, SERVE_DATA change them).
# make test installs the same packages for its tests; make run does not.
SERVE_LISTEN ?= 127.0.0.1:8080
SERVE_DATA   ?= $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/flashcards-server
.PHONY: serve
test: export FC_INSTALL_GROUPS = server checks
serve: export FC_INSTALL_GROUPS = server
serve: build
	@mkdir -p -m 700 $(SERVE_DATA)
	@$(BUILD)/apps/flashcards-server/flashcards-server --listen $(SERVE_LISTEN) --data $(SERVE_DATA)

# make bench-server : a class day for the server (bench/server/server_load.cpp) on SQLite and on a
# throwaway PostgreSQL cluster, beside its anchors; BENCH_SERVER_ARGS="--minutes 2" for a shorter day.
BENCH_SERVER_ARGS ?=
.PHONY: bench-server
bench-server: export FC_INSTALL_GROUPS = server
bench-server: deps
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS) >/dev/null
	@cmake --build build-bench --target server_load flashcards-server -j $(JOBS)
	@build-bench/bench/server/server_load $(BENCH_SERVER_ARGS)

# make bench-teacher-grid : the class grid of 30 children and 100,000 cards, navigation to first paint
# in headless Chromium, beside the same page as a static file (web/bench/teacher-grid-bench.js).
.PHONY: bench-teacher-grid
bench-teacher-grid: export FC_INSTALL_GROUPS = server
bench-teacher-grid: build web-node-deps
	@cd web && FC_SERVER_BIN=$(abspath $(BUILD))/apps/flashcards-server/flashcards-server node bench/teacher-grid-bench.js $(BENCH_ARGS)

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
	@bash scripts/install-deps.sh checks
	@python3 scripts/check-layers.py

format:
	@bash scripts/install-deps.sh checks
	@$(CLANG_FORMAT) -i --style=file $(FORMAT_FILES)

format-check:
	@bash scripts/install-deps.sh checks
	@bad=0; for f in $(FORMAT_FILES); do \
		if ! $(CLANG_FORMAT) --dry-run -Werror --style=file "$$f" >/dev/null 2>&1; then echo "$$f"; bad=$$((bad + 1)); fi; \
	done; \
	if [ $$bad -ne 0 ]; then echo "format-check: $$bad file(s) differ from .clang-format (make format mends them)"; exit 1; fi; \
	echo "format-check: every C++ source follows .clang-format"

# make learning-sim : the simulated class with its default seed: the frozen parameters, the check
# against the literature, then the schedulers' table (LEARNING_SIM_ARGS, e.g. --json or --seed N).
LEARNING_SIM_ARGS ?=
.PHONY: learning-sim
learning-sim: configure
	@cmake --build $(BUILD) --target learning-sim -j $(JOBS)
	@$(BUILD)/apps/learning-sim/learning-sim $(LEARNING_SIM_ARGS)
