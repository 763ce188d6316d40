#!/bin/sh
# Checks every .map file of a folder with kestrelx, for the build script or
# CI job of a map repository to run before the map compiler:
#   check-maps.sh FOLDER [OPTION...]
# The options (/S, /I, /V, /T, /M) are passed on to each check. Each map's
# check prints its own output, then a line with the map's verdict; the script
# ends with the worst errorlevel of them all (0 OK, 1 warnings, 2 errors,
# 3 illegal options), 0 when the folder holds no map, 1 when it does not
# exist. KESTRELX names the program, kestrelx (on the PATH) when unset.
if [ $# -lt 1 ]; then
    echo "usage: check-maps.sh FOLDER [OPTION...]" >&2
    exit 3
fi
folder=$1
shift
if [ ! -d "$folder" ]; then
    echo "Folder not found: $folder"
    exit 1
fi
# maps/ names its maps maps/e1m1.map, not maps//e1m1.map.
case $folder in
?*/) folder=${folder%/} ;;
esac
kestrelx=${KESTRELX:-kestrelx}

worst=0
count=0
for map in "$folder"/*.[mM][aA][pP]; do
    [ -f "$map" ] || continue
    status=0
    "$kestrelx" "$@" "$map" || status=$?
    case $status in
    0) verdict=OK ;;
    1) verdict=warnings ;;
    2) verdict=errors ;;
    3) verdict="illegal options" ;;
    *) verdict=failed ;;
    esac
    echo "$map: $verdict (errorlevel $status)"
    if [ "$status" -gt "$worst" ]; then
        worst=$status
    fi
    count=$((count + 1))
done

if [ "$count" -eq 0 ]; then
    echo "No .map files in $folder."
else
    echo "Maps checked: $count; worst errorlevel: $worst."
fi
exit "$worst"
