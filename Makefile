BUILD ?= build
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test bench fuzz clean

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G "$(GENERATOR)" >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/tandrevo

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

bench: deps
	@dpkg-query -W -f='$${Status}' libhpdf-dev 2>/dev/null | grep -q 'install ok installed' || \
		{ S=$$([ "$$(id -u)" -eq 0 ] || echo sudo); $$S apt-get update -qq && \
		  $$S apt-get install -y -qq --no-install-recommends libhpdf-dev >/dev/null; }
	@cmake -S . -B $(BUILD)-bench -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Release -DTANDREVO_BENCH=ON >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)
	@for b in $(BUILD)-bench/bench/bench_*; do \
		[ -f "$$b" ] && [ -x "$$b" ] || continue; \
		echo "== $$b"; QT_QPA_PLATFORM=offscreen $$b || exit 1; \
	done

fuzz: deps
	@cmake -S . -B $(BUILD)-fuzz -G "$(GENERATOR)" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DTANDREVO_FUZZ=ON >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzzers

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz
