#!/usr/bin/env bash
# Builds dmcal three times with warnings as errors and runs every test in each: optimised, with
# AddressSanitizer and UndefinedBehaviorSanitizer, and as a distribution builds it
# (dpkg-buildflags' flags, shared run-time libraries, the tests run without root's rights and in a
# plain environment); checks the Debian package of the optimised and of the distribution's build;
# builds the fuzz targets with clang and runs each briefly. Installs the Debian packages the
# build and tests need when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=packages.sh
. scripts/packages.sh
install_missing build-essential cmake ninja-build pkg-config libgtest-dev libbenchmark-dev \
  libvterm-dev clang locales valgrind libncurses-dev lintian mandoc \
  libcairo2-dev libpango1.0-dev fonts-dejavu-core fonts-wqy-zenhei librsvg2-bin poppler-utils \
  libxml2-utils xterm xvfb python3 libpng-dev emscripten chromium "${node_packages[@]}"
# The browser page's tests drive Debian's chromium with playwright-core, pinned by web/'s lock
# file; no browser is downloaded.
(cd web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund >/dev/null)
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
# The browser page's tests run once, here: the page is the same whichever native build it is
# compared with.
run build-release -DCMAKE_BUILD_TYPE=Release -DDMCAL_BENCH=ON -DDMCAL_WEB_TESTS=ON
# Line tables are all the debug information the sanitizers' reports need (file and line).
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DDMCAL_SANITIZE=ON \
  -DDMCAL_WEB_TESTS=OFF

# Each package is checked as a user's system meets it (scripts/check_package.sh). The default
# build's package is made from the optimised build above: the C++ run-time linked in, terminfo
# shared.
check_package() {
  scripts/check_package.sh "$1" | tee "$1.checks"
  passed=$((passed + $(grep -c '^check:' "$1.checks")))
}
rm -f build-release/dmcal_*.deb
(cd build-release && cpack -G DEB >/dev/null)
check_package build-release/dmcal_*.deb

# The build a distribution makes: the flags dpkg-buildflags gives (hardening=+all), CPPFLAGS with
# the compiler's flags as debhelper passes them, no build type of ours, the run-time libraries
# shared. It is configured, built and tested by a user without root's rights (a throw-away one
# when this runs as root), as dpkg-buildpackage is run, and its package is checked like the other.
# A builder made here is removed here, however the command ends; what it built in this tree goes
# to the tree's owner.
remove_builder() {
  [ ! -d build-distro ] || chown -R --reference=. build-distro
  userdel "$builder" || echo "test.sh: could not remove the user $builder" >&2
}
builder=""
if [ "$(id -u)" -eq 0 ]; then
  builder=dmcal-build
  if ! id "$builder" >/dev/null 2>&1; then
    useradd --system --user-group --no-create-home --shell /usr/sbin/nologin "$builder"
    trap remove_builder EXIT
  fi
fi
# The builder's own home and temporary directory, which nothing else has written to.
builder_home=$(mktemp -d)
[ -z "$builder" ] || chown "$builder:" "$builder_home"
as_builder() {
  if [ -n "$builder" ]; then
    setpriv --reuid="$builder" --regid="$builder" --clear-groups \
      env HOME="$builder_home" TMPDIR="$builder_home" "$@"
  else
    env HOME="$builder_home" TMPDIR="$builder_home" "$@"
  fi
}
distro=$PWD/build-distro
distro_source=$PWD
mkdir -p "$distro"
[ -z "$builder" ] || chown -R "$builder:" "$distro"
# Where the builder cannot reach this tree, it builds a copy, as it would a source package.
if ! as_builder test -r "$distro_source/CMakeLists.txt" -a -w "$distro"; then
  copy=$(mktemp -d /tmp/dmcal-distro.XXXXXX)
  distro_source=$copy/source
  distro=$copy/build
  mkdir "$distro_source" "$distro"
  tar -c --exclude='./build*' --exclude=./.git . | tar -x -C "$distro_source"
  chmod 755 "$copy"
  chown -R "$builder:" "$copy"
fi
buildflag() { (cd "$distro_source" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"); }
ldflags=$(buildflag LDFLAGS)
as_builder cmake -S "$distro_source" -B "$distro" -G Ninja -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_CXX_FLAGS="$(buildflag CXXFLAGS) $(buildflag CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
  -DCMAKE_INSTALL_PREFIX=/usr -DDMCAL_STATIC_RUNTIME=OFF -DDMCAL_WERROR=ON -DDMCAL_WEB_TESTS=OFF \
  >/dev/null
as_builder cmake --build "$distro" -j "$jobs"
# Its tests run in an environment unlike a developer's, as no test may depend on the caller's:
# besides the builder's own home and scratch directory, a terminal without cursor addressing and
# the C locale.
tests_of "$distro" "$builder_home/ctest.log" as_builder env -u LC_ALL -u LC_CTYPE TERM=dumb LANG=C
rm -rf "$distro"/dmcal_*.deb
(cd "$distro" && as_builder cpack -G DEB >/dev/null)
check_package "$distro"/dmcal_*.deb
rm -rf "$builder_home"
[ "$distro_source" = "$PWD" ] || rm -rf "$copy"

# The fuzz targets build with clang and run briefly here; long runs are made by hand.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release \
  -DDMCAL_WERROR=ON -DDMCAL_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz -j "$jobs"
tests_of build-fuzz build-fuzz/ctest.log
echo "all: $passed passed, 0 failed"
