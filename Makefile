BUILD ?= build
# The recipes get the build folder as a variable of their shell, not as text: its path may hold
# a quote, a "$" or a backslash.
export TANDREVO_BUILD := $(value BUILD)
JOBS ?= $(shell nproc)
# ON: a compiler warning fails the build (.ci/run sets it).
WERROR ?= OFF
# ON: the benchmarks and the fuzz harnesses are built with the program and the tests, not run
# (.ci/run sets it), so a source of theirs that no longer compiles fails the build.
BENCH_FUZZ ?= OFF

.PHONY: help deps configure build program run display test bench fuzz clean

# The first target, so a bare `make` tells the two commands and builds nothing.
help:
	@echo "Tandrevo: type one of"
	@echo "  make run    installs what is missing, builds the program, starts it"
	@echo "  make test   installs what is missing, builds everything, runs every test"

deps:
	@bash scripts/install-deps

# The generator is chosen by scripts/configure, after the packages are in place.
configure: deps
	@bash scripts/configure "$${TANDREVO_BUILD}" -DTANDREVO_WERROR=$(WERROR) \
		-DTANDREVO_BENCH=$(BENCH_FUZZ) -DTANDREVO_FUZZ=$(BENCH_FUZZ)

build: configure
	@cmake --build "$${TANDREVO_BUILD}" -j $(JOBS)

# The program alone, without the test programs.
program: configure
	@cmake --build "$${TANDREVO_BUILD}" -j $(JOBS) --target tandrevo

# The program is a desktop one: without a graphical session Qt could only fail at its start.
run: display program
	"$${TANDREVO_BUILD}/tandrevo"

display:
	@if [ -z "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}$${QT_QPA_PLATFORM:-}" ]; then \
		echo "make run: Tandrevo is a desktop program and needs a graphical session" \
			"(DISPLAY or WAYLAND_DISPLAY); neither is set here." >&2; \
		exit 1; \
	fi

test: build
	cd "$${TANDREVO_BUILD}" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) \
		--timeout 300

bench:
	@bash scripts/install-deps --bench
	@bash scripts/configure "$${TANDREVO_BUILD}-bench" -DCMAKE_BUILD_TYPE=Release \
		-DTANDREVO_BENCH=ON -DTANDREVO_WERROR=$(WERROR)
	@cmake --build "$${TANDREVO_BUILD}-bench" -j $(JOBS) --target benchmarks
	@for b in "$${TANDREVO_BUILD}-bench"/bench/bench_*; do \
		[ -f "$$b" ] && [ -x "$$b" ] || continue; \
		echo "== $$b"; QT_QPA_PLATFORM=offscreen "$$b" || exit 1; \
	done

fuzz:
	@bash scripts/install-deps --fuzz
	@bash scripts/configure "$${TANDREVO_BUILD}-fuzz" -DCMAKE_CXX_COMPILER=clang++ \
		-DCMAKE_C_COMPILER=clang -DTANDREVO_FUZZ=ON -DTANDREVO_WERROR=$(WERROR)
	@cmake --build "$${TANDREVO_BUILD}-fuzz" -j $(JOBS) --target fuzzers

clean:
	rm -rf "$${TANDREVO_BUILD}" "$${TANDREVO_BUILD}-bench" "$${TANDREVO_BUILD}-fuzz"
