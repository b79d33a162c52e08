# Convenience entry points. The real build is CMake + Ninja; these targets install what is
# missing, configure once, build and run.

BUILD_DIR    ?= build
ASAN_DIR     ?= build-asan
BUILD_TYPE   ?= RelWithDebInfo
JOBS         ?= $(shell nproc 2>/dev/null || echo 2)
CLANG_FORMAT ?= $(shell command -v clang-format-14 2>/dev/null || command -v clang-format 2>/dev/null || echo clang-format-14)
ARGS         ?=

FORMAT_DIRS  := src tests bench
FORMAT_FILES  = $(shell find $(FORMAT_DIRS) -type f \( -name '*.cpp' -o -name '*.hpp' \) 2>/dev/null | sort)

.PHONY: all deps configure build run test sanitize configure-asan monkey bench gallery format format-check clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@test -f $(BUILD_DIR)/build.ninja || \
	  cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	ninja -C $(BUILD_DIR)

run: build
	./$(BUILD_DIR)/morur $(ARGS)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j$(JOBS)

# The sanitizer build uses clang when it is there (its UBSan checks more than gcc's).
SAN_CC       ?= $(shell command -v clang-14 2>/dev/null || command -v clang 2>/dev/null)
SAN_CXX      ?= $(shell command -v clang++-14 2>/dev/null || command -v clang++ 2>/dev/null)

configure-asan: deps
	@test -f $(ASAN_DIR)/build.ninja || \
	  $(if $(SAN_CXX),CC="$(SAN_CC)" CXX="$(SAN_CXX)") cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORUR_SANITIZE=ON

sanitize: configure-asan
	ninja -C $(ASAN_DIR) -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_DIR) --output-on-failure -j$(JOBS)

# Random events against the app for MONKEY_SECONDS (default 60); MONKEY_ARGS adds --seed, --arch ARM, ...
monkey: build
	scripts/monkey --morur $(BUILD_DIR)/morur --seconds $(or $(MONKEY_SECONDS),60) $(MONKEY_ARGS)

bench: configure
	ninja -C $(BUILD_DIR) morur_bench
	./$(BUILD_DIR)/bench/morur_bench $(ARGS)

gallery: build
	@if [ -x scripts/gallery ]; then \
	  scripts/gallery $(ARGS); \
	else \
	  echo "make gallery: scripts/gallery not present yet"; \
	fi

format:
	@files="$(FORMAT_FILES)"; \
	if [ -n "$$files" ]; then $(CLANG_FORMAT) -i $$files; else echo "make format: no sources yet"; fi

format-check:
	@files="$(FORMAT_FILES)"; \
	if [ -n "$$files" ]; then $(CLANG_FORMAT) --dry-run -Werror $$files && echo "format-check: ok"; \
	else echo "format-check: no sources yet"; fi

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR)
