#!/bin/sh
# The Windows zip as a Windows user unpacks it: one folder of its own, cdmark-VERSION-win64,
# with the three programs, README.txt, LICENSE.txt and NOTICES.txt, the texts with CR LF line
# ends; programs that need only DLLs every Windows has, each with its version resource and a
# manifest that runs it as the invoker and allows long paths. Under wine, when there is one,
# the README's demo runs from the unpacked folder.
#
#   windows_zip_test.sh WINDOWS_BUILD_DIR SOURCE_DIR VERSION
set -eu

build_dir=$1
source_dir=$2
version=$3
folder="cdmark-$version-win64"
zip="$build_dir/$folder.zip"

skip() {
  echo "Windows zip test skipped: $*"
  exit 77
}
fail() {
  echo "Windows zip test failed: $*" >&2
  exit 1
}

[ -f "$zip" ] || skip "no $zip (scripts/build-windows.sh makes it)"
command -v unzip >/dev/null 2>&1 || skip "unzip is not installed"
objdump=x86_64-w64-mingw32-objdump
command -v "$objdump" >/dev/null 2>&1 || skip "$objdump is not installed"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unzip -q "$zip" -d "$scratch" || fail "the zip does not unpack"

# Everything in its one folder, nothing beside it.
[ "$(ls -A "$scratch")" = "$folder" ] || fail "the zip unpacks into $(ls -A "$scratch" | tr '\n' ' ')"
expected="NOTICES.txt README.txt cdmark.exe farea.exe make-demo-board.exe"
[ -f "$source_dir/LICENSE" ] && expected="LICENSE.txt $expected"
found=$(cd "$scratch/$folder" && ls | sort | tr '\n' ' ' | sed 's/ $//')
sorted=$(echo "$expected" | tr ' ' '\n' | sort | tr '\n' ' ' | sed 's/ $//')
[ "$found" = "$sorted" ] || fail "the folder holds '$found', not '$sorted'"

# Every line of every text ends with CR LF.
for text in "$scratch/$folder"/*.txt; do
  [ -s "$text" ] || fail "$(basename "$text") is empty"
  if tr -d '\r' <"$text" | cmp -s - "$text"; then fail "$(basename "$text") has no CR LF"; fi
  bare=$(sed -n '/\r$/!p' "$text" | wc -l)
  [ "$bare" -eq 0 ] || fail "$(basename "$text") has $bare lines without CR"
done
grep -q "%ERRORLEVEL%" "$scratch/$folder/README.txt" || fail "README.txt says nothing of %ERRORLEVEL%"
grep -q "winpthreads" "$scratch/$folder/NOTICES.txt" || fail "NOTICES.txt names no winpthreads"
grep -q "mingw-w64" "$scratch/$folder/NOTICES.txt" || fail "NOTICES.txt names no mingw-w64"

system_dlls="ADVAPI32.dll KERNEL32.dll msvcrt.dll SHELL32.dll WINMM.dll USER32.dll"
for program in cdmark farea make-demo-board; do
  exe="$scratch/$folder/$program.exe"
  for dll in $("$objdump" -p "$exe" | sed -n 's/^\tDLL Name: //p'); do
    case " $system_dlls " in
      *" $dll "*) ;;
      *) fail "$program.exe needs $dll, which Windows does not bring" ;;
    esac
  done
  strings "$exe" | grep -q 'level="asInvoker"' || fail "$program.exe has no asInvoker manifest"
  strings "$exe" | grep -q '<longPathAware[^>]*>true<' || fail "$program.exe is not long-path aware"
  strings -el "$exe" | grep -qx "$version" || fail "$program.exe's version resource lacks $version"
  strings -el "$exe" | grep -qx "$program.exe" || fail "$program.exe's version resource names another"
done

# The README's demo, from the unpacked folder, as far as wine can show it.
command -v wine >/dev/null 2>&1 || { echo "wine is not installed: the demo was not run"; exit 0; }
cd "$scratch/$folder"
export WINEDEBUG=-all
wine make-demo-board.exe demo-board >/dev/null 2>&1 </dev/null || fail "make-demo-board.exe failed"
[ -f demo-board/MWORK/FAREA.DAT ] || fail "make-demo-board.exe made no FAREA.DAT"
wine farea.exe list demo-board >list.txt 2>&1 </dev/null || fail "farea.exe list failed: $(cat list.txt)"
status=0
echo y | wine cdmark.exe demo-board 7 >/dev/null 2>run-stderr.txt || status=$?
[ "$status" -eq 0 ] || fail "cdmark.exe demo-board 7 ended with $status: $(cat run-stderr.txt)"
cmp -s demo-board/MWORK/FAREA.DAT demo-board/MWORK/FAREA.002 && fail "the demo run marked nothing"
wine farea.exe diff demo-board >diff.txt 2>&1 </dev/null || true
[ -s diff.txt ] || fail "farea.exe diff said nothing"
echo "Windows zip test passed"
