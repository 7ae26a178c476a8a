# Two entry points: `make run` and `make test`. A plain `make` builds everything into build/.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)

.PHONY: all build deps configure run test bench clean

all: build

deps:
	@scripts/install-deps

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

configure: $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The app's window on a display; without one, the headless demo of the engine.
run: deps
	@$(MAKE) --no-print-directory build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
		$(BUILD_DIR)/bin/duet; \
	else \
		echo "run: no display (DISPLAY and WAYLAND_DISPLAY are unset), running the headless demo instead"; \
		$(BUILD_DIR)/bin/duet-cli demo -o $(BUILD_DIR)/demo; \
	fi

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
	$(BUILD_DIR)/bin/duet-bench-transition
	bench/compare-launch.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
