# Thin wrappers over CMake. `make run` sets up, builds and starts kiv; `make test` sets up,
# builds and runs every test.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: setup configure build run test test-moc test-asan test-asan-app format-check format bench clean

setup:
	scripts/setup.sh

configure: setup
	cmake -S . -B $(BUILD_DIR) -G Ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/runner/kiv

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure --timeout 600 -j $(JOBS)

# The engine's bridge and evaluator tests under AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer (a separate Debug build of the engine only; about 30 CPU-minutes cold).
ASAN_BUILD_DIR ?= build-asan
SANITIZE = -fsanitize=address,undefined -fno-omit-frame-pointer
# As under ctest, the tests never reach the network: the rate service is pointed at a closed port.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  KIV_RATES_ADDRESS=https://127.0.0.1:9/offline

test-asan: setup
	cmake -S . -B $(ASAN_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKIV_BUILD_APP=OFF -DKIV_BUILD_BENCH=OFF -DKIV_WARNINGS_AS_ERRORS=OFF \
	  "-DCMAKE_CXX_FLAGS=$(SANITIZE)" "-DCMAKE_EXE_LINKER_FLAGS=$(SANITIZE)" "-DCMAKE_SHARED_LINKER_FLAGS=$(SANITIZE)"
	cmake --build $(ASAN_BUILD_DIR) -j $(JOBS) --target kiv_core kiv_bridge_tests kiv_evaluator_tests kiv_state_tests
	$(SANITIZER_ENV) $(ASAN_BUILD_DIR)/engine/tests/kiv_bridge_tests
	$(SANITIZER_ENV) $(ASAN_BUILD_DIR)/engine/tests/kiv_evaluator_tests
	$(SANITIZER_ENV) $(ASAN_BUILD_DIR)/engine/tests/kiv_state_tests

# The application's and the runner's tests under the same sanitizers (a separate Debug build of the
# engine, the application and the runner; every test program of the application is run by ctest).
# Qt's own libraries are not instrumented, and some of their one-time allocations live until the
# process ends: those are listed in scripts/lsan_qt.supp, never the application's own.
ASAN_APP_BUILD_DIR ?= build-asan-app
SANITIZER_APP_ENV = ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan_qt.supp:print_suppressions=0

# Unoptimised, with line tables only: full debug information makes the instrumented batches of the
# application take many times longer to compile. Such a build runs many times slower, so each test's
# limit, from which its waits are measured, is ten times its usual one (ctest's --timeout would not
# reach tests that set their own).
test-asan-app: setup
	cmake -S . -B $(ASAN_APP_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=None -DKIV_BUILD_BENCH=OFF -DKIV_WARNINGS_AS_ERRORS=OFF \
	  -DKIV_TEST_LIMIT_FACTOR=10 \
	  "-DCMAKE_CXX_FLAGS=-O0 -g1 $(SANITIZE)" "-DCMAKE_EXE_LINKER_FLAGS=$(SANITIZE)" "-DCMAKE_SHARED_LINKER_FLAGS=$(SANITIZE)"
	cmake --build $(ASAN_APP_BUILD_DIR) -j $(JOBS) --target kiv $$(ninja -C $(ASAN_APP_BUILD_DIR) -t targets all \
	  | sed -n 's/^\(kiv_\(app_[a-z0-9]*\|runner\)_tests\): .*/\1/p' | sort -u)
	cd $(ASAN_APP_BUILD_DIR) && $(SANITIZER_APP_ENV) ctest --output-on-failure -j $(JOBS) -R '^kiv_(app|runner)_'

# The check that moc_alone.sh gives what plain moc gives, for every file of every Qt target (some 15
# CPU-minutes, so not part of `make test`); the build folder is set back to leave it out afterwards.
test-moc: setup
	cmake -S . -B $(BUILD_DIR) -G Ninja -DKIV_CHECK_MOC_ALONE=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) -R '^kiv_app_moc_alone_'; status=$$?; \
	  cmake -S .. -B . -DKIV_CHECK_MOC_ALONE=OFF > /dev/null; exit $$status

# Formatting of the C++ sources (clang-format 14, as pinned in the set-up).
format-check: setup
	scripts/check_format.sh

format: setup
	scripts/check_format.sh --fix

bench: build
	cmake --build $(BUILD_DIR) -j $(JOBS) --target kiv_benchmarks
	@for b in $(BUILD_DIR)/bench/*_bench; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD_DIR)
