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

# make serve : install the class server's packages, build, start it on 127.0.0.1:8080 with a SQLite file in
# $(SERVE_DATA), outside the tree so that make clean never takes it (SERVE_LISTEN, SERVE_DATA change them).
# make test installs the same packages for its tests; make run does not.
SERVE_LISTEN ?= 127.0.0.1:8080
SERVE_DATA   ?= $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/flashcards-server
.PHONY: serve
test: export FC_INSTALL_GROUPS = server
serve: export FC_INSTALL_GROUPS = server
serve: build
	@mkdir -p -m 700 $(SERVE_DATA)
	@$(BUILD)/apps/flashcards-server/flashcards-server --listen $(SERVE_LISTEN) --data $(SERVE_DATA)

# The browser build (make web-build, make web, make test-web) lives beside the web page's files.
-include web/web.mk
