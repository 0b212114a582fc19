# Front door: `make demo` and `make test` work on a fresh Debian 12 machine.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all deps configure build test demo bench clean tables-report gui package

all: build

deps:
	@tools/deps/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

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

# Throughput (MB/s) of every conversion path family, peak memory and the fixed
# cost of a small run; see docs/performance.md. BENCH_ARGS passes options on,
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
	rm -rf $(BUILD_DIR) $(PACKAGE_DIR)
