# SPDX-License-Identifier: Apache-2.0
# Front door: `make demo` and `make test` work on a fresh Debian 12 machine.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
ASAN_BUILD_DIR ?= build-asan
TSAN_BUILD_DIR ?= build-tsan
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := text unicode_text rtf webpage docx tables
# What runs again under the sanitizers.
SANITIZED_TARGETS := brellin brellin_tests brellin_golden brellin_concurrency_tests brellin_c_api_test brellin_cpp_api_test \
	$(addprefix fuzz_replay_,$(FUZZ_TARGETS))
SANITIZER_CMAKE := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRELLIN_BUILD_GUI=OFF -DBRELLIN_BUILD_BENCH=OFF

.PHONY: all deps configure build test test-asan tsan fuzz fuzz-run demo bench clean tables-report gui package

all: build

deps:
	@tools/deps/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Every test, then the unit, golden, concurrency and fuzz-corpus tests again
# under AddressSanitizer + UndefinedBehaviorSanitizer, and the concurrency
# tests under ThreadSanitizer.
test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-asan tsan

test-asan: deps
	@cmake -S . -B $(ASAN_BUILD_DIR) $(SANITIZER_CMAKE) -DBRELLIN_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD_DIR) -j $(JOBS) --target $(SANITIZED_TARGETS)
	@cd $(ASAN_BUILD_DIR) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS) -L "sanitize|fuzz-replay"

tsan: deps
	@cmake -S . -B $(TSAN_BUILD_DIR) $(SANITIZER_CMAKE) -DBRELLIN_TSAN=ON >/dev/null
	@cmake --build $(TSAN_BUILD_DIR) -j $(JOBS) --target brellin_concurrency_tests
	@cd $(TSAN_BUILD_DIR) && TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/tests/concurrency/tsan-suppressions.txt" ctest --output-on-failure -j $(JOBS) -L concurrency

# libFuzzer programs (clang, ASan + UBSan) in $(FUZZ_BUILD_DIR)/fuzz/; not part of `make test`.
fuzz: deps
	@tools/deps/install-deps.sh tools/deps/debian-packages-fuzz.txt
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRELLIN_FUZZ=ON \
		-DBRELLIN_BUILD_TESTS=OFF -DBRELLIN_BUILD_GUI=OFF -DBRELLIN_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))

# Runs each fuzz target for FUZZ_SECONDS from its kept corpus; new inputs go
# to $(FUZZ_BUILD_DIR)/corpus/<target>, crashers to fuzz/crashers/<target>/.
fuzz-run: fuzz
	@for t in $(FUZZ_TARGETS); do \
		mkdir -p $(FUZZ_BUILD_DIR)/corpus/$$t fuzz/crashers/$$t; \
		$(FUZZ_BUILD_DIR)/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -max_len=2048 -entropic=0 -timeout=20 \
			-artifact_prefix=fuzz/crashers/$$t/ $(FUZZ_BUILD_DIR)/corpus/$$t fuzz/corpus/$$t || exit 1; \
	done

demo: build
	@tools/demo.sh $(BUILD_DIR)/cli/brellin

# The English edition of the dialog, reading the tables of this tree.
gui: build
	@BRELLIN_TABLES=$(CURDIR)/tables $(BUILD_DIR)/ui/brellin-gui-en

# Per-encoding table figures, with the corpus round trip through the built program.
tables-report: build
	@python3 tools/tablegen/roundtrip.py --brellin $(BUILD_DIR)/cli/brellin --out $(BUILD_DIR)/roundtrip.tsv
	@python3 tools/tablegen/coverage.py --roundtrip $(BUILD_DIR)/roundtrip.tsv --out tables/COVERAGE.md
	@cat tables/COVERAGE.md
	@python3 tools/translit/round_trip.py --brellin $(BUILD_DIR)/cli/brellin

# Throughput (MB/s) of every conversion path family, as a ratio to
# `iconv -f UTF-16LE -t UTF-8` on the same text in the same run, peak memory
# and the fixed cost of a small run; see docs/performance.md. BENCH_ARGS passes options on,
# e.g. BENCH_ARGS="--sizes 1 --memory 1 --only Wylie".
BENCH_ARGS ?=
bench: build
	@$(BUILD_DIR)/bench/bench_paths --tables tables --brellin $(BUILD_DIR)/cli/brellin $(BENCH_ARGS)

# The Debian package (brellin_VERSION_ARCH.deb in $(PACKAGE_DIR)), built in a
# tree of its own configured for /usr, with the dialog programs.
PACKAGE_DIR ?= build-package
package: deps
	@cmake -S . -B $(PACKAGE_DIR) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
	  -DBRELLIN_BUILD_GUI=ON -DBRELLIN_BUILD_TESTS=OFF -DBRELLIN_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(PACKAGE_DIR) -j $(JOBS)
	@cd $(PACKAGE_DIR) && cpack -G DEB

clean:
	rm -rf $(BUILD_DIR) $(PACKAGE_DIR) $(ASAN_BUILD_DIR) $(TSAN_BUILD_DIR) $(FUZZ_BUILD_DIR)
