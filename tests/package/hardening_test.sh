#!/bin/sh
# The programs of an optimised build carry Debian's hardening, as lintian looks for it in a
# package: position-independent (PIE), relocations read-only and bound at start (RELRO, BIND_NOW),
# stack protection, and fortified functions. A program whose every call the compiler could check
# (or could not size) has no fortified call to make, so fortification is asked of the two
# together. A build that was not hardened is skipped.
#
#   hardening_test.sh HARDENED PROGRAM...
set -eu

hardened=$1
shift

# ctest reports this status as a skip (SKIP_RETURN_CODE).
if [ "$hardened" != ON ]; then
  echo "hardening test skipped: this build is not hardened (not optimised, or CDMARK_HARDENING off)"
  exit 77
fi
command -v readelf >/dev/null 2>&1 || { echo "hardening test skipped: no readelf"; exit 77; }

fail() {
  echo "hardening test failed: $*" >&2
  exit 1
}

all_fortified=
for program in "$@"; do
  name=$(basename "$program")
  header=$(readelf -h "$program")
  dynamic=$(readelf -d "$program")
  segments=$(readelf -lW "$program")
  symbols=$(readelf --dyn-syms -W "$program")
  echo "$header" | grep -q "Type:.*DYN" || fail "$name is not position-independent"
  echo "$dynamic" | grep -q "FLAGS_1.*PIE" || fail "$name is not marked PIE"
  echo "$segments" | grep -q "GNU_RELRO" || fail "$name has no read-only relocations (relro)"
  echo "$dynamic" | grep -Eq "BIND_NOW|FLAGS_1.* NOW" || fail "$name does not bind at start (now)"
  echo "$symbols" | grep -q "__stack_chk_fail" || fail "$name has no stack protection"
  fortified=$(echo "$symbols" | grep -Eo "__[a-z_]+_chk" | grep -v "__stack_chk" | sort -u |
    paste -sd' ')
  all_fortified="$all_fortified $fortified"
  echo "$name: PIE, relro, bindnow, stack protector; fortified calls: ${fortified:-none}"
done
[ -n "$(echo "$all_fortified" | tr -d ' ')" ] || fail "no program makes a fortified call"
echo "hardening test passed"
