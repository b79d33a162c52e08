# Convenience entry points. The real build is CMake + Ninja; these targets install what is
# missing, configure once, build and run.

BUILD_DIR    ?= build
ASAN_DIR     ?= build-asan
WEB_DIR      ?= build-web
PORT         ?= 8080
BUILD_TYPE   ?= RelWithDebInfo
JOBS         ?= $(shell nproc 2>/dev/null || echo 2)
CLANG_FORMAT ?= $(shell command -v clang-format-14 2>/dev/null || command -v clang-format 2>/dev/null || echo clang-format-14)
ARGS         ?=

FORMAT_DIRS  := src tests bench
FORMAT_FILES  = $(shell find $(FORMAT_DIRS) -type f \( -name '*.cpp' -o -name '*.hpp' \) 2>/dev/null | sort)

.PHONY: all deps configure build run test package sanitize configure-asan monkey bench gallery format format-check clean \
        configure-web web serve bench-web preview

all: build

deps:
	@scripts/install-deps

# Developers' and CI builds treat warnings as errors (MORUR_WERROR); a build directory configured
# without it is configured again.
WERROR_SET = grep -qs '^MORUR_WERROR:BOOL=ON' $(1)/CMakeCache.txt

configure: deps
	@test -f $(BUILD_DIR)/build.ninja && $(call WERROR_SET,$(BUILD_DIR)) || \
	  cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DMORUR_WERROR=ON

build: configure
	ninja -C $(BUILD_DIR)

run: build
	./$(BUILD_DIR)/morur $(ARGS)

# The window over the content folder, loaded again whenever a file in it changes (for authors).
preview: build
	./$(BUILD_DIR)/morur --content content --watch $(ARGS)

test: build web
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j$(JOBS)
	ctest --test-dir $(WEB_DIR) --output-on-failure -j$(JOBS)

# The WebAssembly build: Debian's emscripten, a configure of its own (linking needs NODE_PATH).
configure-web: deps
	@test -f $(WEB_DIR)/build.ninja && $(call WERROR_SET,$(WEB_DIR)) || \
	  NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	    -DMORUR_WERROR=ON

web: configure-web
	NODE_PATH=/usr/share/nodejs ninja -C $(WEB_DIR) -j$(JOBS)

# The browser build's figures beside the native ones they compare with, in one run
# (docs/performance.md, "In the browser"): the native cold starts, software frames and peak memory
# (under Xvfb where it exists), then the browser build in headless Chromium at 4x CPU. WEB_BEFORE=DIR
# measures an older browser build (its build-web) in the same run, visit for visit in turn.
NATIVE_BESIDE_WEB := BM_ColdStartProcess|BM_PeakMemoryTwentyPages|BM_FrameSoftware
bench-web: web configure
	ninja -C $(BUILD_DIR) morur_bench
	@if command -v xvfb-run >/dev/null; then \
	  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 2200x2200x24" \
	    ./$(BUILD_DIR)/bench/morur_bench --benchmark_filter='$(NATIVE_BESIDE_WEB)'; \
	else \
	  SDL_AUDIODRIVER=dummy ./$(BUILD_DIR)/bench/morur_bench --benchmark_filter='$(NATIVE_BESIDE_WEB)'; \
	fi
	node bench/web_bench.js --web $(WEB_DIR) $(if $(WEB_BEFORE),--before $(WEB_BEFORE)) $(ARGS)

serve: web
	@scripts/serve-web $(WEB_DIR) $(PORT)

package: build
	ninja -C $(BUILD_DIR) package

# The sanitizer build uses clang when it is there (its UBSan checks more than gcc's).
SAN_CC       ?= $(shell command -v clang-14 2>/dev/null || command -v clang 2>/dev/null)
SAN_CXX      ?= $(shell command -v clang++-14 2>/dev/null || command -v clang++ 2>/dev/null)

configure-asan: deps
	@test -f $(ASAN_DIR)/build.ninja && $(call WERROR_SET,$(ASAN_DIR)) || \
	  $(if $(SAN_CXX),CC="$(SAN_CC)" CXX="$(SAN_CXX)") cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORUR_SANITIZE=ON -DMORUR_WERROR=ON

sanitize: configure-asan
	ninja -C $(ASAN_DIR) -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_DIR) --output-on-failure -j$(JOBS)

# Random events against the app for MONKEY_SECONDS (default 60); MONKEY_ARGS adds --seed, --arch ARM, ...
monkey: build
	scripts/monkey --morur $(BUILD_DIR)/morur --seconds $(or $(MONKEY_SECONDS),60) $(MONKEY_ARGS)

bench: configure
	ninja -C $(BUILD_DIR) morur_bench morur
	./$(BUILD_DIR)/bench/morur_bench $(ARGS)
	scripts/bench-window $(BENCH_WINDOW_ARGS) $(BUILD_DIR)/morur

# The gallery, then the same screens in the browser beside the native ones (gallery/browser/index.html).
gallery: build web
	@if [ -x scripts/gallery ]; then \
	  scripts/gallery $(ARGS); \
	else \
	  echo "make gallery: scripts/gallery not present yet"; \
	fi
	node tests/web/gallery.js --native $(BUILD_DIR) --web $(WEB_DIR) --out gallery/browser

format:
	@files="$(FORMAT_FILES)"; \
	if [ -n "$$files" ]; then $(CLANG_FORMAT) -i $$files; else echo "make format: no sources yet"; fi

# clang-format over the C++, then eslint (npm, pinned; eslint.config.js) over the JavaScript.
ESLINT       ?= node_modules/.bin/eslint
format-check:
	@files="$(FORMAT_FILES)"; \
	if [ -n "$$files" ]; then $(CLANG_FORMAT) --dry-run -Werror $$files && echo "format-check: ok"; \
	else echo "format-check: no sources yet"; fi
	@test -x $(ESLINT) || { echo "format-check: $(ESLINT) is missing: run scripts/install-deps (npm ci)"; exit 1; }
	$(ESLINT) --max-warnings 0 . && echo "eslint: ok"

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(WEB_DIR)
