#!/usr/bin/env bash
# Checks a Debian package of dmcal as a user's system would meet it: lintian reports no error and
# no warning; the C library the package declares is at least the one the program needs (the
# highest GLIBC_ version it references); the manual page passes mandoc's lint; the program
# unpacked from the package starts. Prints one "check: ..." line per check and exits non-zero on
# the first that fails.
#   scripts/check_package.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "${1:?usage: check_package.sh PACKAGE.deb}")
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
program=$root/usr/bin/dmcal

check() {
  echo "check: $1 ($(basename "$deb"))"
  shift
  "$@"
}

# lintian refuses nothing as root, but says so on standard error; its findings are on standard
# output.
lintian_clean() {
  lintian --fail-on error,warning "$deb" 2> >(grep -v "running with root privileges" >&2)
}

# The loader refuses a program whose version needs the C library does not define, so the package
# must not install where they are missing. GLIBC_ABI_DT_RELR (packed relative relocations) names
# no release; it came with 2.36.
needed_glibc() {
  readelf --version-info --wide "$program" |
    sed -n 's/.*Name: GLIBC_\([0-9.]*\|ABI_DT_RELR\) .*/\1/p' |
    sed 's/^ABI_DT_RELR$/2.36/' | sort -V | tail -n 1
}
declared_glibc() {
  dpkg-deb -f "$deb" Depends | tr ',' '\n' |
    sed -n 's/^ *libc6 *(>= *\([^)]*\)).*/\1/p' | sort -V | tail -n 1
}
glibc_declared() {
  local needed declared
  needed=$(needed_glibc)
  declared=$(declared_glibc)
  echo "  needs glibc $needed, Depends: libc6 (>= ${declared:-nothing})"
  [ -n "$needed" ] && [ -n "$declared" ] && dpkg --compare-versions "$declared" ge "$needed"
}

manual_page_clean() {
  mandoc -T lint -W warning "$root/usr/share/man/man1/dmcal.1.gz"
}

unpacked_program_starts() {
  "$program" --version | grep -q "MIT License"
}

check "lintian finds no error or warning" lintian_clean
check "the declared C library is the one the program needs" glibc_declared
check "mandoc -T lint on the manual page" manual_page_clean
check "dmcal --version unpacked from the package" unpacked_program_starts
