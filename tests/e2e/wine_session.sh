#!/bin/sh
# Starts or ends the Wine session of the end-to-end tests (wine_session.cmake):
#   wine_session.sh start|end WINESERVER WINEBOOT
# WINEPREFIX and the other Wine settings come from the environment.
set -eu
action=$1
wineserver=$2
wineboot=$3

case "$action" in
start)
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    # A persistent server, so that the tests' short runs do not each start
    # and stop one; none of its streams may be ctest's.
    "$wineserver" -p </dev/null >/dev/null 2>&1
    "$wineboot" --init </dev/null >/dev/null 2>&1
    ;;
end)
    "$wineserver" -k </dev/null >/dev/null 2>&1 || true
    "$wineserver" -w </dev/null >/dev/null 2>&1 || true
    # The server leaves its socket folder in /tmp; the prefix names it.
    server_folder=$(cat "$WINEPREFIX/wineserver" 2>/dev/null || true)
    case "$server_folder" in
    wine-?*) rm -rf "/tmp/$server_folder" ;;
    esac
    rm -rf "$WINEPREFIX"
    ;;
*)
    echo "usage: wine_session.sh start|end WINESERVER WINEBOOT" >&2
    exit 2
    ;;
esac
