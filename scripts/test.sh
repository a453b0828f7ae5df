#!/usr/bin/env bash
# Builds dmcal twice (optimised, then with AddressSanitizer and UndefinedBehaviorSanitizer), with
# warnings as errors, and runs every test in both builds, the optimised build's tests a second
# time in a plain environment; checks the optimised build's Debian package and manual page;
# builds the fuzz targets with clang and runs each briefly. Installs the Debian packages the
# build and tests need when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  echo "installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}
install_missing build-essential cmake ninja-build pkg-config libgtest-dev libbenchmark-dev \
  libvterm-dev clang locales valgrind libncurses-dev nlohmann-json3-dev lintian mandoc \
  libcairo2-dev libpango1.0-dev fonts-dejavu-core fonts-wqy-zenhei librsvg2-bin poppler-utils \
  libxml2-utils
# The fuzzers' run-time libraries come in a package named for the installed clang's major version.
clang_major=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n 1)
install_missing "libclang-rt-$clang_major-dev"

jobs=$(nproc)
# The tests mostly wait on the program they run (a terminal's screen, a process's end), so more
# of them run at once than there are cores.
test_jobs=$((jobs * 2))
# Runs a build's tests, with the environment given before the command (if any), and adds the
# number that passed.
tests_of() {
  local dir=$1 log=$2
  shift 2
  (cd "$dir" && "$@" ctest --output-on-failure -j "$test_jobs") | tee "$log"
  passed=$((passed + $(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$log")))
}
run() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DDMCAL_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  tests_of "$dir" "$dir/ctest.log"
}
passed=0

# The benchmarks are built with the optimised build, where their figures mean something.
run build-release -DCMAKE_BUILD_TYPE=Release -DDMCAL_BENCH=ON
# The tests again in an environment unlike a developer's: a terminal without cursor addressing,
# a scratch directory of its own, the C locale. No test may depend on the caller's environment.
scratch=$(mktemp -d "$PWD/build-release/scratch.XXXXXX")
tests_of build-release build-release/ctest-plain-environment.log \
  env -u LC_ALL -u LC_CTYPE TERM=dumb TMPDIR="$scratch" LANG=C
rm -rf "$scratch"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run build-sanitize -DCMAKE_BUILD_TYPE=Debug -DDMCAL_SANITIZE=ON

# The Debian package as a distribution builds it (run-time libraries shared, no tests) and its
# manual page: lintian finds no error, mandoc no warning, and the program unpacked from the
# package runs.
check() {
  echo "check: $1"
  shift
  "$@"
  passed=$((passed + 1))
}
unpacked_version() {
  local root
  root=$(mktemp -d)
  dpkg-deb -x build-package/dmcal_*.deb "$root"
  "$root/usr/bin/dmcal" --version | grep -q "MIT License" || { rm -rf "$root"; return 1; }
  # The picture program is found beside the unpacked one, not in the build tree.
  "$root/usr/bin/dmcal" 145 145.6 -f svg | grep -q "<svg" || { rm -rf "$root"; return 1; }
  rm -rf "$root"
}
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DDMCAL_STATIC_RUNTIME=OFF -DDMCAL_WERROR=ON >/dev/null
cmake --build build-package -j "$jobs"
rm -f build-package/dmcal_*.deb
(cd build-package && cpack -G DEB >/dev/null)
check "lintian on the package" lintian --fail-on error build-package/dmcal_*.deb
check "mandoc -T lint on the manual page" mandoc -T lint -W warning build-package/man/dmcal.1
check "dmcal --version and a picture unpacked from the package" unpacked_version

# The fuzz targets build with clang and run briefly here; long runs are made by hand.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release \
  -DDMCAL_WERROR=ON -DDMCAL_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz -j "$jobs"
tests_of build-fuzz build-fuzz/ctest.log
echo "all: $passed passed, 0 failed"
