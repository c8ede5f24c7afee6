#!/usr/bin/env bash
# check-module.sh OBJDUMP ARCH FILE [EXPORT...]
# Checks that FILE is a PE image of the right kind for ARCH, that it uses the
# system C runtime (msvcrt.dll) and no compiler runtime DLL, and that every
# EXPORT appears undecorated in its export table.
set -u
objdump=$1 arch=$2 file=$3; shift 3
fail=0
dump=$("$objdump" -p "$file") || { echo "cannot read $file"; exit 1; }
case $arch in
  i686)   want="pei-i386"   magic="(PE32)" ;;
  x86_64) want="pei-x86-64" magic="(PE32+)" ;;
esac
"$objdump" -f "$file" | grep -q "file format $want" || { echo "$file: not $want"; fail=1; }
echo "$dump" | grep -qF "$magic" || { echo "$file: not a $magic"; fail=1; }
case $file in
  *.exe|*.EXE)
    case $(basename "$file") in
      Tidewell.exe|Quillet.exe)
        echo "$dump" | grep -q 'Subsystem.*Windows GUI' || { echo "$file: not a GUI program"; fail=1; }
        strings -el "$file" | grep -qx 'FileDescription' || { echo "$file: no version information"; fail=1; } ;;
    esac ;;
esac
dlls=$(echo "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
echo "$dlls" | grep -qx 'msvcrt.dll' || { echo "$file: does not import msvcrt.dll"; fail=1; }
for bad in libstdc++-6.dll libgcc_s_dw2-1.dll libgcc_s_seh-1.dll libwinpthread-1.dll ucrtbase.dll; do
  echo "$dlls" | grep -qx "$bad" && { echo "$file: imports $bad"; fail=1; }
done
# Export table rows look like "[   0] +base[   1] 0000 Name".
names=$(echo "$dump" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p')
for e in "$@"; do
  echo "$names" | grep -qx -- "$e" || { echo "$file: export '$e' missing or decorated"; fail=1; }
done
[ $fail -eq 0 ] && echo "$(basename "$file") ($arch): ok, exports: $*"
exit $fail
