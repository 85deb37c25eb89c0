#!/bin/sh
# Stands in for Windows PowerShell in the test installation: takes the same
# arguments the launcher gives PowerShell and runs the "-File" script as a
# shell script with the arguments that follow it.
while [ "$#" -gt 0 ]; do
  case "$1" in
    -File) shift; script=$1; shift; exec /bin/sh "$script" "$@" ;;
    *) shift ;;
  esac
done
echo "no -File argument" >&2
exit 2
