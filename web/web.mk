# The browser build, included by the root Makefile.
#   make web-build : build-web/ with index.html, the game's .js and .wasm, manifest, icons, service worker
#   make web       : build, then serve build-web/ on http://localhost:8080 (WEB_PORT=... to change;
#                    WEB_HOST=0.0.0.0 to let a phone on the same network open it too; WEB_HTTPS=1 for
#                    https:// on a self-signed certificate made in build-web-tls/, so the browser
#                    asks for brotli as it does from a real host; the key stays outside the served folder)
#   make test-web  : build, then the browser tests (Playwright driving Debian's chromium)
#   make bench-web : build, then what the page costs a phone (download, first frame, Play to the first
#                    card, paints, longest task), beside a trivial emscripten page (bench-baseline/)
WEB_OUT  ?= build-web
WEB_OBJ  := $(WEB_OUT)/obj
WEB_PORT ?= 8080
WEB_HOST ?= 127.0.0.1
WEB_HTTPS ?=
# Emscripten's optimizer needs Debian's acorn, which a node from elsewhere does not look for.
WEB_ENV  := NODE_PATH=/usr/share/nodejs
# One browser test file at a time where node offers the switch (20.10 and later).
WEB_TEST_FLAGS := $(shell node -e 'const [a, b] = process.versions.node.split(".").map(Number); if (a > 20 || (a === 20 && b >= 10)) process.stdout.write("--test-concurrency=1")' 2>/dev/null)

.PHONY: web-deps web-node-deps web-build web web-contract test-web bench-web

# Set-up, not build: the Debian packages, then Box2D's Debian source package unpacked beside the build.
web-deps:
	@bash scripts/install-deps.sh web
	@bash scripts/fetch-box2d-source.sh $(WEB_OBJ)/_box2d >/dev/null

web-node-deps:
	@if [ ! -d web/node_modules/playwright-core ] || [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then \
		cd web && npm ci --no-audit --no-fund --loglevel=error; \
	fi

# The wasm is cut in two after the link (web/tools/split-wasm.js profiles the first frame in Chromium,
# hence the node modules), then the site is assembled from the two parts.
web-build: web-deps web-node-deps
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_OBJ) -DCMAKE_BUILD_TYPE=Release -DFC_BOX2D_SOURCE_DIR=$$(bash scripts/fetch-box2d-source.sh $(WEB_OBJ)/_box2d) >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_OBJ) --target flashcards-web -j $(JOBS)
	@$(WEB_ENV) node web/tools/split-wasm.js --game $(WEB_OBJ)/apps/flashcards-web --out $(WEB_OBJ)/split
	@$(WEB_ENV) node web/tools/build-site.js --game $(WEB_OBJ)/split --out $(WEB_OUT)

web: web-build
	@node web/serve.js --root $(WEB_OUT) --port $(WEB_PORT) --host $(WEB_HOST) $(if $(WEB_HTTPS),--tls $(WEB_OUT)-tls)

# The learning record's store contract, compiled for the browser, served beside its runner page.
WEB_CONTRACT := $(WEB_OBJ)/record-contract-site
web-contract: web-build
	@$(WEB_ENV) cmake --build $(WEB_OBJ) --target record-contract-web -j $(JOBS)
	@mkdir -p $(WEB_CONTRACT)
	@cp web/tests/record-contract/runner.html web/record.js $(WEB_OBJ)/web/tests/record-contract/record-contract.js \
		$(WEB_OBJ)/web/tests/record-contract/record-contract.wasm $(WEB_CONTRACT)/

test-web: web-build web-contract web-node-deps
	@cd web && FC_WEB_ROOT=$(abspath $(WEB_OUT)) FC_WEB_CONTRACT=$(abspath $(WEB_CONTRACT)) node --test $(WEB_TEST_FLAGS) tests/*.test.js

bench-web: web-build web-node-deps
	@mkdir -p $(WEB_OUT)/bench-baseline
	@$(WEB_ENV) em++ -O3 -s ENVIRONMENT=web web/bench/baseline/baseline.cpp -o $(WEB_OUT)/bench-baseline/baseline.js
	@cp web/bench/baseline/index.html $(WEB_OUT)/bench-baseline/index.html
	@cd web && FC_WEB_ROOT=$(abspath $(WEB_OUT)) FC_WEB_BASELINE=$(abspath $(WEB_OUT))/bench-baseline node bench/page-bench.js $(BENCH_ARGS)
