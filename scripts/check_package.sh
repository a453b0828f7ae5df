#!/usr/bin/env bash
# Checks a Debian package of dmcal as a user's system would meet it: lintian reports no error and
# no warning; the C library the package declares is at least the one its programs need (the
# highest GLIBC_ version they reference); a library a program loads by name is declared too; the
# manual page passes mandoc's lint; the program unpacked from the package starts, and draws a
# picture where the package has the picture program. Prints one "check: ..." line per check and
# exits non-zero on the first that fails.
#   scripts/check_package.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "${1:?usage: check_package.sh PACKAGE.deb}")
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
program=$root/usr/bin/dmcal
# Every program of the package: dmcal, and the picture program where it was built.
mapfile -t programs < <(find "$root" -type f -perm -u+x -exec sh -c \
  'head -c 4 "$1" | grep -q "ELF"' sh {} \; -print)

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
  local file
  for file in "${programs[@]}"; do readelf --version-info --wide "$file"; done |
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

# A package named twice in Depends (two libc6 releases, say) means two sources of the field
# disagree.
dependencies_once() {
  local twice
  twice=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' | sort | uniq -d)
  [ -z "$twice" ] || { echo "  declared more than once: $twice"; return 1; }
}

# dpkg-shlibdeps sees only the libraries a program is linked with. One it loads by name (its
# shared object name stands in the program as a string) needs its package declared by hand.
loaded_libraries_declared() {
  local depends soname package
  depends=",$(dpkg-deb -f "$deb" Depends | tr -d ' '),"
  local linked
  linked=$(for file in "${programs[@]}"; do readelf --dynamic "$file"; done |
    sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort -u)
  for soname in $(strings -a "${programs[@]}" | grep -oE 'lib[A-Za-z0-9_+-]+\.so\.[0-9]+' |
    sort -u | comm -23 - <(echo "$linked")); do
    package=$(dpkg-query -S "*/$soname" | sed -n '1s/:.*//p')
    echo "  loads $soname by name, from $package"
    [[ $depends == *",$package,"* || $depends == *",$package("* ]] || return 1
  done
}

# Lint-clean at every level, and every line of the page within 80 columns on an 80-column
# terminal (MANWIDTH=80): the examples included, which no formatter wraps.
manual_page_clean() {
  local page=$root/usr/share/man/man1/dmcal.1.gz text=$root/dmcal.1.txt
  mandoc -T lint -W all "$page" || return 1
  mandoc -T utf8 -O width=80 "$page" >"$text"
  # Measured in characters whatever the awk (mawk counts bytes) and the locale: without UTF-8's
  # continuation bytes every character is one byte, and then an overstrike (a character, a
  # backspace and the character again) is one character. The lines shown are the page's own.
  LC_ALL=C tr -d '\200-\277' <"$text" | LC_ALL=C sed 's/.\x08//g' |
    LC_ALL=C awk 'NR == FNR { wide[FNR] = length($0) > 80; next }
      wide[FNR] { bad = 1; print "  over 80 columns: " $0 } END { exit bad }' - \
      <(LC_ALL=C.UTF-8 sed 's/.\x08//g' "$text")
}

unpacked_program_starts() {
  # Whole outputs compared, never piped into grep -q: a reader that stops early would end the
  # program by SIGPIPE, which pipefail takes for a failure.
  [[ $("$program" --version) == *"MIT License"* ]] || return 1
  # The picture program is found beside the unpacked one, not in the build tree.
  if [ "${#programs[@]}" -gt 1 ]; then [[ $("$program" 145 145.6 -f svg) == *"<svg"* ]]; fi
}

check "lintian finds no error or warning" lintian_clean
check "the declared C library is the one the programs need" glibc_declared
check "each dependency is declared once" dependencies_once
check "the libraries loaded by name are declared" loaded_libraries_declared
check "the manual page is lint-clean and within 80 columns" manual_page_clean
check "dmcal runs unpacked from the package" unpacked_program_starts
