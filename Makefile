# Ravn Generator: one entry point for set-up, builds and tests.
#   make run    install what is missing, build everything, start the desktop program
#   make test   install what is missing, build everything, run every test suite
#   make test-fast  the inner loop: native unit tests and the node suites, no browser
#   make serve  the website build on http://127.0.0.1:8080/
#   make bench  benchmarks (not tests)
#   make deb    the Debian package of the desktop program and the command line
#   make site   the website as a folder for any static host (BASE=/path/ sets its base path)
SHELL := /bin/bash
JOBS ?= $(shell nproc)
# OUT moves every build product (a helper's private build: make native wasm OUT=build/mine).
OUT ?= build
NATIVE := $(OUT)/native
WASMB := $(OUT)/wasm-cmake
export RAVN_OUT := $(OUT)
export NODE_PATH := /usr/share/nodejs
export GSETTINGS_BACKEND ?= memory
# The website's base path on its host (make site BASE=/generator/).
BASE ?= /
# The package's settings (make deb SITE_URL=… MAINTAINER=…): where the website and its
# screenshots are published, and who maintains the package ("Name <address>").
SITE_URL ?= https://ravn.app/generator
MAINTAINER ?= Ravn Generator developers <generator@ravn.app>
export SITE_URL
export DEB_MAINTAINER := $(MAINTAINER)

.PHONY: all bootstrap build native wasm web run serve deb site test test-fast test-core test-js test-host window-test-program test-deb test-site bench clean

all: build

bootstrap:
	@tools/bootstrap

# The host embeds the website build, which embeds the WebAssembly core: in that order.
build: bootstrap
	@$(MAKE) --no-print-directory wasm web native

# Each build folder is configured once; after that CMake itself configures again when a
# CMakeLists.txt changes, and a build with nothing changed does nothing.
native:
	@[ -f $(NATIVE)/CMakeCache.txt ] || cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=Release \
	  -DRAVN_BUILD_HOST=ON -DRAVN_BUILD_BENCH=ON \
	  -DRAVN_BIN_DIR=$(CURDIR)/$(OUT)/bin -DRAVN_WEB_DIR=$(CURDIR)/$(OUT)/web \
	  -DRAVN_WINDOW_TEST_WEB_DIR=$(CURDIR)/$(OUT)/window-test-web >/dev/null
	@cmake --build $(NATIVE) -j $(JOBS)

# The same core sources through Emscripten; only the nlohmann headers are on its include path.
wasm:
	@[ -d $(OUT)/nlohmann-only/nlohmann ] || { mkdir -p $(OUT)/nlohmann-only && cp -a /usr/include/nlohmann $(OUT)/nlohmann-only/; }
	@[ -f $(WASMB)/CMakeCache.txt ] || emcmake cmake -S . -B $(WASMB) -DCMAKE_BUILD_TYPE=Release \
	  -DRAVN_NLOHMANN_DIR=$(CURDIR)/$(OUT)/nlohmann-only -DRAVN_WASM_OUT=$(CURDIR)/$(OUT)/wasm \
	  -DRAVN_BIN_DIR=$(CURDIR)/$(WASMB)/bin >/dev/null
	@cmake --build $(WASMB) -j $(JOBS) --target ravn_core_wasm
	@$(MAKE) --no-print-directory $(CORE_SPLIT)

# The page loads the core as two files, its code and its data (tools/split-core.mjs says
# why); node's tests and benchmarks load the whole module.
CORE_SPLIT := $(OUT)/wasm/ravn-core.data.wasm
$(CORE_SPLIT): $(OUT)/wasm/ravn-core.wasm tools/split-core.mjs shell/platform/core.js
	@node tools/split-core.mjs $< >/dev/null

# The website build runs again only when the page, its build settings or the core changed
# (the host embeds it, so an unchanged page costs the desktop program no new asset table).
WEB_INPUTS := $(shell find shell -type f ! -path 'shell/tests/*') vite.config.js tools/icons.js tools/core-files.js package-lock.json
web: $(OUT)/web.stamp
$(OUT)/web.stamp: $(WEB_INPUTS) $(CORE_SPLIT)
	@npx vite build --logLevel warn
	@touch $@
$(OUT)/wasm/ravn-core.wasm:
	@$(MAKE) --no-print-directory wasm

run: build
	$(OUT)/bin/ravn-generator

serve: build
	npx vite preview --host 127.0.0.1 --port 8080 --strictPort

deb: build
	@tools/build-deb

# The page with every address under BASE, in $(OUT)/site; only the WebAssembly core is needed.
site: bootstrap
	@$(MAKE) --no-print-directory wasm
	@node tools/build-site.mjs $(BASE) $(OUT)/site

# The window tests mostly wait for the window and the page (a tenth of their time is CPU), so
# they run beside the fuzz build, the package and the site check, two at a time.
test: build
	@$(MAKE) --no-print-directory test-core test-js
	@$(MAKE) --no-print-directory -j2 --output-sync=target test-host test-fuzz test-deb test-site

# The inner loop (README, "The fast loop"): the native unit tests and the page's and core
# module's node suites, without a browser, a window or the package. `make test` is the truth.
test-fast: native wasm
	@$(MAKE) --no-print-directory test-core
	@RAVN_TEST_FAST=1 npx vitest run --silent

test-core:
	@cd $(NATIVE) && ctest --output-on-failure --no-tests=error -j $(JOBS)

test-js:
	@npm test --silent

# libFuzzer over the request reader, the JSON writer and every operation, built with clang
# and the address and undefined-behaviour sanitizers; each target runs FUZZ_SECONDS.
FUZZ_SECONDS ?= 60
FUZZ_OPT ?= -O1
FUZZB ?= $(OUT)/fuzz
FUZZ_FLAGS := $(FUZZ_OPT) -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -g
fuzz:
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZB) -DCMAKE_BUILD_TYPE=Fuzz -DRAVN_FUZZ=ON \
	  -DRAVN_BUILD_HOST=OFF -DRAVN_BUILD_BENCH=OFF -DRAVN_BIN_DIR=$(CURDIR)/$(FUZZB)/bin \
	  -DCMAKE_CXX_FLAGS="$(FUZZ_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
	@cmake --build $(FUZZB) -j $(JOBS) --target fuzz_request fuzz_json_writer fuzz_operations ravn-fuzz-seeds
	@rm -rf $(FUZZB)/seeds && mkdir -p $(FUZZB)/seeds && $(FUZZB)/bin/ravn-fuzz-seeds $(FUZZB)/seeds core/tests/parity/*.json
	@for t in request json_writer operations; do \
	  mkdir -p $(FUZZB)/corpus/$$t; echo "fuzz_$$t: $(FUZZ_SECONDS) s"; \
	  $(FUZZB)/bin/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=30 -rss_limit_mb=4096 \
	    -print_final_stats=1 -artifact_prefix=$(FUZZB)/ $(FUZZB)/corpus/$$t $(FUZZB)/seeds 2>$(FUZZB)/$$t.log \
	    || { tail -40 $(FUZZB)/$$t.log; exit 1; }; \
	  grep -E '^stat::number_of_executed_units' $(FUZZB)/$$t.log; \
	done

# A short run of every fuzz target, part of `make test`: built without optimisation, in its own
# folder, since that compiles in less than half the time and a few seconds per target are a
# smoke test; the long runs of `make fuzz` keep -O1.
test-fuzz:
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$${FUZZ_SECONDS:-5} FUZZ_OPT=-O0 FUZZB=$(OUT)/fuzz-smoke

# The window tests' program (never installed nor packaged): the host's objects of the
# native build over a page built to talk to a local stand-in of the cloud service.
window-test-program: $(OUT)/window-test-web.stamp
	@cmake --build $(NATIVE) -j $(JOBS) --target ravn-generator-window-test
$(OUT)/window-test-web.stamp: $(WEB_INPUTS) shell/tests/google-standin.js tools/build-window-test-web.mjs $(CORE_SPLIT)
	@node tools/build-window-test-web.mjs $(OUT)/window-test-web
	@touch $@

test-host: window-test-program
	@tools/test-host

test-deb:
	@tools/build-deb >/dev/null
	@tools/test-deb

test-site:
	@node tools/test-site.mjs

bench: build
	@cmake --build $(NATIVE) -j $(JOBS) --target ravn_benches
	@tools/bench

clean:
	rm -rf build
