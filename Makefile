# The two commands a newcomer needs: `make run` and `make test`. Both install what is missing first.
.PHONY: all deps build test test-native test-win run dist bench fuzz soak format clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	@scripts/build.sh

test: build
	@scripts/test.sh all

test-native: build
	@scripts/test.sh native

test-win: build
	@scripts/test.sh win

run: build
	@scripts/run.sh

dist: build
	@scripts/dist.sh

bench: build
	@scripts/bench.sh

fuzz: deps
	@scripts/fuzz.sh

soak: build
	@scripts/soak.sh

format: deps
	@scripts/format.sh

clean:
	rm -rf build dist
