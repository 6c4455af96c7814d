# make run   - install what the programs need, build kvx400 and kvx400-sim only,
#              start kvx400 online with its virtual unit (ARGS=... adds options)
# make test  - install what the tests need too, build everything, run every test
# make deb   - build the Debian package (build-deb/) and check it with lintian
# make test SANITIZE=1 - the same in an ASan + UBSan build (build-asan/)
# make fuzz  - build the libFuzzer targets with clang (build-fuzz/) and run each
#              for FUZZ_RUNS inputs (default 1000000; FUZZ_SECONDS caps each run)

SANITIZE ?= 0
ifeq ($(SANITIZE),1)
BUILD ?= build-asan
CMAKE_FLAGS += -DKVX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
else
BUILD ?= build
CMAKE_FLAGS += -DCMAKE_BUILD_TYPE=RelWithDebInfo
endif
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Most tests wait on timers and the line rather than compute.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) * 3 )))
FUZZ_BUILD ?= build-fuzz
FUZZ_RUNS ?= 1000000
FUZZ_SECONDS ?= 0

.PHONY: all deps deps-run deps-fuzz configure build run test clean fuzz fuzz-build deb

all: build

deps:
	@bash scripts/install-deps.sh test

deps-run:
	@bash scripts/install-deps.sh run

# A tree configured by `make run` builds no tests; `make test` turns them on.
configure: deps
	@grep -qx 'BUILD_TESTING:BOOL=ON' $(BUILD)/CMakeCache.txt 2>/dev/null || \
	  cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DBUILD_TESTING=ON

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: deps-run
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DBUILD_TESTING=OFF
	cmake --build $(BUILD) -j $(JOBS) --target kvx400 kvx400-sim
	$(BUILD)/app/kvx400/kvx400 --simulate --connect $(ARGS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(TEST_JOBS)

deps-fuzz:
	@bash scripts/install-deps.sh test fuzz

$(FUZZ_BUILD)/CMakeCache.txt: | deps-fuzz
	cmake -S . -B $(FUZZ_BUILD) -DKVX_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo

fuzz-build: deps-fuzz $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: fuzz-build
	bash scripts/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_RUNS) $(FUZZ_SECONDS)

deb:
	@bash scripts/install-deps.sh deb
	JOBS=$(JOBS) bash scripts/build-deb.sh build-deb

clean:
	rm -rf build build-asan build-fuzz build-deb
