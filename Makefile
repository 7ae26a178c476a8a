# Two entry points: `make run` and `make test`. A plain `make` builds everything into build/.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)
CMAKE_OPTIONS ?=
# SANITIZE=1 builds and tests under AddressSanitizer and UndefinedBehaviorSanitizer, in a
# build directory of its own so that the plain build stays as it is.
ifeq ($(SANITIZE),1)
BUILD_DIR := build-sanitize
BUILD_TYPE := RelWithDebInfo
CMAKE_OPTIONS += -DDUET_SANITIZE=ON
endif

FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = fuzz-image-decode fuzz-movie-open fuzz-property-list fuzz-stock-photo-list \
               fuzz-promotion-records fuzz-filter-parameters fuzz-exif

.PHONY: all build deps configure run test bench fuzz clean package

all: build

deps:
	@scripts/install-deps

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_OPTIONS)

configure: $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The app's window on a display; without one, the headless demo of the engine. Only what it
# runs is built (the programs and their resources); `make test` builds the rest. The demo's
# home (its library, its scratch folders) lies inside build/demo, so it writes nowhere else.
RUN_TARGETS = duet duet-cli duet_qtaudio
run: deps configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(RUN_TARGETS)
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
		$(BUILD_DIR)/bin/duet; \
	else \
		echo "run: no display (DISPLAY and WAYLAND_DISPLAY are unset), running the headless demo instead"; \
		DUET_HOME=$(BUILD_DIR)/demo/home $(BUILD_DIR)/bin/duet-cli demo -o $(BUILD_DIR)/demo && \
		echo "run: the demo's pictures and movies are in $(BUILD_DIR)/demo"; \
	fi

# A Debian package of the programs, their resources and the desktop files (build/*.deb).
package: build
	cd $(BUILD_DIR) && cpack

test: deps
	@$(MAKE) --no-print-directory build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench: deps
	@$(MAKE) --no-print-directory build
	$(BUILD_DIR)/bin/duet-bench-canvas
	$(BUILD_DIR)/bin/duet-bench-filters
	$(BUILD_DIR)/bin/duet-bench-player
	bench/compare-composite.sh $(BUILD_DIR)
	bench/compare-filters.sh $(BUILD_DIR)
	bench/compare-video.sh $(BUILD_DIR)
	bench/compare-look.sh $(BUILD_DIR)
	bench/compare-export.sh $(BUILD_DIR)
	bench/compare-library.sh $(BUILD_DIR)
	bench/compare-batch.sh $(BUILD_DIR)
	bench/compare-home.sh $(BUILD_DIR)
	bench/compare-editor-render.sh $(BUILD_DIR)
	bench/compare-fullsize-save.sh $(BUILD_DIR)
	$(BUILD_DIR)/bin/duet-bench-transition
	$(BUILD_DIR)/bin/duet-bench-pdf
	$(BUILD_DIR)/bin/duet-bench-crop
	$(BUILD_DIR)/bin/duet-bench-splash
	$(BUILD_DIR)/bin/duet-bench-collection
	$(BUILD_DIR)/bin/duet-bench-video-editor
	$(BUILD_DIR)/bin/duet-bench-saveroad
	$(BUILD_DIR)/bin/duet-bench-photo-editor
	$(BUILD_DIR)/bin/duet-bench-window-resize
	bench/compare-launch.sh $(BUILD_DIR)
	$(BUILD_DIR)/bin/duet-bench-first-launch
	bench/home-first-screenful.sh $(BUILD_DIR)

# Not part of `make test`: each target runs for FUZZ_SECONDS from its seeds in fuzz/corpus.
fuzz: deps
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_CXX_COMPILER=clang++ -DDUET_FUZZ=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target $(FUZZ_TARGETS)
	scripts/run-fuzzers $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

clean:
	rm -rf $(BUILD_DIR)
