#!/usr/bin/env bash
# The README's quick start on a fresh Debian 12, as a new user meets it: a minimal root made
# with mmdebstrap (--variant=apt, with git and ca-certificates), the commit under test cloned
# into /root/cdmark, and in a chroot of its own mount namespace (proc, dev, sys and a tmpfs
# /tmp mounted inside, nothing of this checkout visible) the README's two commands run as
# written, each twice:
#
#   yes | scripts/demo.sh      (the answers to its prompts from standard input)
#   scripts/test.sh
#
# The second run of each must call apt-get not once. Then scripts/build-windows.sh builds the
# Windows zip there, writing nothing into the home directory. Each command's time, its
# apt-get calls and the tests' count are printed. Run as root (it mounts and chroots):
#
#   scripts/fresh-machine-check.sh
#
# The root comes from this machine's own apt sources for bookworm, or from the sources.list
# file CDMARK_FRESH_SOURCES names. Its tarball is kept in CDMARK_FRESH_CACHE
# (/var/tmp/cdmark-fresh-machine by default) for a week, and the packages the commands
# download are kept there too and put into each fresh root's apt cache, so later checks on the
# same machine download only the package lists. CDMARK_JOBS is handed to the commands. A
# check that fails keeps its root and its logs, until the next check, and says where.
set -euo pipefail

suite=bookworm
root_packages=git,ca-certificates
max_root_age_days=7
max_package_age_days=30
home_dir=/root
clone_dir=$home_dir/cdmark
path_in_root=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
# Every call of apt-get in the root is noted here (in the root) before it runs.
apt_get_calls=/var/log/apt-get-calls

say() { echo "fresh-machine-check: $*"; }
die() {
  echo "fresh-machine-check: $*" >&2
  exit 1
}

# --- In the check's own mount namespace: mounts the root's file systems, then runs COMMAND
# in /root/cdmark in the chroot, with no controlling terminal and a new login's environment.
if [ "${1:-}" = --in-namespace ]; then
  root=$2 archives=$3 command=$4
  # The root a mount of its own, as a machine's / is: mounts made inside the chroot (a test's
  # own mount namespace) need their / to be one.
  mount --bind "$root" "$root"
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
  mount -t sysfs sysfs "$root/sys"
  mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
  mount --bind "$archives" "$root/var/cache/apt/archives"
  environment=(HOME="$home_dir" USER=root LOGNAME=root SHELL=/bin/bash PATH="$path_in_root")
  for name in CI CDMARK_JOBS; do
    [ -z "${!name+set}" ] || environment+=("$name=${!name}")
  done
  exec setsid --wait chroot "$root" /usr/bin/env -i "${environment[@]}" \
    /bin/bash -c 'cd "$1" && eval "$2"' bash "$clone_dir" "$command" </dev/null
fi

cd "$(dirname "$0")/.."
checkout=$PWD
script=$checkout/scripts/fresh-machine-check.sh
[ "$(id -u)" -eq 0 ] || die "run as root: the check makes a Debian root, mounts in it and chroots into it"
commit=$(git rev-parse HEAD)
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
  say "the checkout has changes that are not committed; the check takes HEAD, $commit"

scripts/install-deps.sh fresh

cache=${CDMARK_FRESH_CACHE:-/var/tmp/cdmark-fresh-machine}
mkdir -p "$cache/archives/partial"
exec 9>"$cache/lock"
if ! flock -n 9; then
  say "waiting for another check that uses $cache"
  flock 9
fi

# This machine's apt sources for the suite, as one-line entries: the Debian 12 ones of a
# machine that also draws on other archives.
host_sources() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    # deb [options] URI SUITE COMPONENT...
    awk -v suite="$suite" '
      $1 == "deb" {
        n = 2
        if ($2 ~ /^\[/) { while ($n !~ /\]$/) n++; n++ }
        if ($(n + 1) == suite || index($(n + 1), suite "-") == 1) print
      }' "$file"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    # deb822 stanzas: Types, URIs, Suites, Components and a Signed-By that names a file.
    awk -v suite="$suite" '
      function flush(   u, s, nu, ns, uri, suites, options) {
        if (types ~ /(^| )deb( |$)/ && enabled != "no") {
          options = signed != "" ? " [signed-by=" signed "]" : ""
          nu = split(uris, uri, " ")
          ns = split(suits, suites, " ")
          for (u = 1; u <= nu; u++)
            for (s = 1; s <= ns; s++)
              if (suites[s] == suite || index(suites[s], suite "-") == 1)
                print "deb" options " " uri[u] " " suites[s] " " comps
        }
        types = uris = suits = comps = signed = enabled = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      /^[^ \t]/ {
        key = tolower($1); sub(/:$/, "", key)
        value = $0; sub(/^[^:]*:[ \t]*/, "", value)
        if (key == "types") types = value
        else if (key == "uris") uris = value
        else if (key == "suites") suits = value
        else if (key == "components") comps = value
        else if (key == "enabled") enabled = tolower(value)
        else if (key == "signed-by" && value ~ /^\//) signed = value
      }
      END { flush() }' "$file"
  done
}

sources=$cache/sources.list
if [ -n "${CDMARK_FRESH_SOURCES:-}" ]; then
  cp "$CDMARK_FRESH_SOURCES" "$sources.new"
else
  host_sources >"$sources.new"
fi
[ -s "$sources.new" ] ||
  die "this machine has no apt source for $suite; name a sources.list file in CDMARK_FRESH_SOURCES"
mv "$sources.new" "$sources"

# --- The root's tarball: one per set of sources and packages, made again after a week.
key=$( (cat "$sources"; echo "$suite apt $root_packages") | sha256sum | cut -c1-16)
tarball=$cache/root-$suite-$key.tar
if [ -f "$tarball" ] && [ -z "$(find "$tarball" -mtime +"$((max_root_age_days - 1))")" ]; then
  say "a fresh $suite root from the cache ($tarball)"
else
  say "making a fresh $suite root with mmdebstrap --variant=apt --include=$root_packages"
  started=$SECONDS
  rm -f "$cache"/root-*.tar
  making=$cache/making-root.tar
  mmdebstrap --quiet --variant=apt --format=tar --include="$root_packages" "$suite" "$making" \
    "$sources"
  mv "$making" "$tarball"
  say "made in $((SECONDS - started)) s"
fi
find "$cache/archives" -name '*.deb' -mtime +"$max_package_age_days" -delete

# A failed check's root is kept for a look until the next check with this cache starts (none
# runs now: this one holds the lock); each holds a whole build.
for earlier in "$cache"/check.*; do
  [ -d "$earlier" ] || continue
  grep -q " $earlier/" /proc/self/mounts || rm -rf "$earlier"
done
work=$(mktemp -d "$cache/check.XXXXXX")
root=$work/root
logs=$work/logs
mkdir -p "$root" "$logs"
failed=yes
finish() {
  if [ "$failed" = no ]; then
    # The mounts lived only in the namespaces of the commands, all ended; never remove a
    # tree that still has one.
    if grep -q " $work/" /proc/self/mounts; then
      say "left $work: something is still mounted in it"
    else
      rm -rf "$work"
    fi
  else
    say "the root and the logs are kept in $work"
  fi
}
trap finish EXIT

tar -xf "$tarball" -C "$root"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
printf '#!/bin/sh\necho "$*" >>%s\nexec /usr/bin/apt-get "$@"\n' "$apt_get_calls" \
  >"$root/usr/local/sbin/apt-get"
chmod 755 "$root/usr/local/sbin/apt-get"
: >"$root$apt_get_calls"

git clone --quiet --no-local --no-checkout "$checkout" "$root$clone_dir"
git -C "$root$clone_dir" cat-file -e "$commit^{commit}" 2>/dev/null ||
  git -C "$root$clone_dir" fetch --quiet origin HEAD
git -C "$root$clone_dir" -c advice.detachedHead=false checkout --quiet --detach "$commit"
say "commit $commit cloned into $clone_dir of the root"

calls_made() { wc -l <"$root$apt_get_calls"; }
home_entries() { ls -A "$root$home_dir" | grep -vx cdmark || true; }

summary=()
step=0
# run LABEL COMMAND [MAX_APT_GET_CALLS]: COMMAND in the root, timed, its apt-get calls
# counted; more calls than MAX_APT_GET_CALLS (when given) fail the check.
run() {
  local label=$1 command=$2 most=${3:-} before started status=0 seconds calls log
  step=$((step + 1))
  log=$logs/$step.log
  before=$(calls_made)
  say "running: $command ($label)"
  started=$SECONDS
  unshare --mount --propagation private -- "$script" --in-namespace "$root" "$cache/archives" \
    "$command" >"$log" 2>&1 || status=$?
  seconds=$((SECONDS - started))
  calls=$(($(calls_made) - before))
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    die "$command ($label) failed with status $status after $seconds s (the whole output: $log)"
  fi
  if [ -n "$most" ] && [ "$calls" -gt "$most" ]; then
    tail -n "$calls" "$root$apt_get_calls"
    die "$command ($label) called apt-get $calls time(s), not at most $most"
  fi
  summary+=("$(printf '%-26s %-6s %5d s   apt-get called %d time(s)%s' "$command" "$label" \
    "$seconds" "$calls" "$(tests_counted "$log")")")
  say "${summary[-1]}"
}

# The count ctest gave in LOG, with the skipped tests' count, or nothing.
tests_counted() {
  local line total skipped
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$1" | tail -n 1) || return 0
  total=${line##* }
  skipped=$(grep -c '(Skipped)$' "$1" || true)
  echo "   tests: $total, $skipped skipped"
}

run "run 1" "yes | scripts/demo.sh"
run "run 2" "yes | scripts/demo.sh" 0
grep -q 'What the run changed' "$logs/$step.log" || die "the demo did not mark its board"
run "run 1" "scripts/test.sh"
run "run 2" "scripts/test.sh" 0
skipped_tests=$(grep '(Skipped)$' "$logs/$step.log" || true)

home_before=$(home_entries)
run "" "scripts/build-windows.sh"
zip=$(cd "$root$clone_dir" && ls build-windows/cdmark-*-win64.zip) || die "scripts/build-windows.sh made no zip"
[ "$(home_entries)" = "$home_before" ] ||
  die "scripts/build-windows.sh wrote into $home_dir: $(home_entries | tr '\n' ' ')"

echo
say "commit $commit on a fresh Debian $suite root, all passed"
printf '  %s\n' "${summary[@]}"
echo "  the Windows zip: $zip"
# The wine runs are skipped until the Windows build is there; any other skip is listed.
wine_run=' - [^ ]*Wine[^ ]* (Skipped)$'
wine_runs=$(grep -c "$wine_run" <<<"$skipped_tests" || true)
other_skips=$(grep -v -e "$wine_run" -e '^$' <<<"$skipped_tests" || true)
echo "  skipped by scripts/test.sh: $wine_runs wine runs (no Windows build yet)"
[ -z "$other_skips" ] || sed 's/^[[:space:]]*/    and /' <<<"$other_skips"
failed=no
