#!/bin/bash
# The bash completions the package installs, as an operator's shell uses them: farea's verbs and
# options, the base path completed to directories only (never a file), nothing offered for a CD
# or area number. Run with plain bash, and again with bash-completion's helpers when installed.
#
#   completion_test.sh SOURCE_DIR
set -u

source_dir=$1
completions=$source_dir/packaging/bash-completion
bash_completion=/usr/share/bash-completion/bash_completion

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/board/MWORK" "$scratch/bbs 2" "$scratch/backup"
: >"$scratch/notes.txt"

failures=0

# What completing the last of the words offers, sorted, one per line (joined with "|" below). $1 says whether
# bash-completion's helpers are loaded first.
offered() {
  local helpers=$1
  shift
  (
    cd "$scratch" || exit 1
    if [ "$helpers" = yes ]; then
      # shellcheck disable=SC1090
      . "$bash_completion" >/dev/null 2>&1
    fi
    # shellcheck disable=SC1090
    . "$completions/$1"
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    "_$1"
    printf '%s\n' "${COMPREPLY[@]}" | sed 's:/$::' | LC_ALL=C sort
  )
}

expect() {
  local helpers=$1 want=$2
  shift 2
  local got
  got=$(offered "$helpers" "$@" | paste -sd'|')
  if [ "$got" != "$want" ]; then
    echo "completion test failed (helpers: $helpers): '$*' offered '$got', not '$want'" >&2
    failures=$((failures + 1))
  fi
}

run_cases() {
  local h=$1
  expect "$h" "--help|--version|-V|-h" cdmark -
  expect "$h" "backup|bbs 2|board" cdmark ""
  expect "$h" "board" cdmark bo
  expect "$h" "" cdmark board ""
  expect "$h" "diff|help|list|plan|restore|show" farea ""
  expect "$h" "plan" farea pl
  expect "$h" "restore" farea re
  expect "$h" "--help|--version|-V|-h" farea -
  expect "$h" "backup|bbs 2|board" farea restore ""
  expect "$h" "board" farea list bo
  expect "$h" "board" farea list --json bo
  expect "$h" "--json" farea list -
  expect "$h" "--json" farea show board -
  expect "$h" "" farea restore -
  expect "$h" "" farea show board ""
  expect "$h" "" farea plan board ""
  expect "$h" "" farea frob ""
}

run_cases no
if [ -f "$bash_completion" ]; then
  run_cases yes
else
  echo "bash-completion is not installed: only plain bash was tried"
fi
[ "$failures" -eq 0 ] || exit 1
echo "completion test passed"
