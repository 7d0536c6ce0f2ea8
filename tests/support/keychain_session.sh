#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Ostrel developers
# Runs a test program against a keychain of its own, never the user's:
#   keychain_session.sh --keyring  TEST...   private session bus with an unlocked gnome-keyring
#   keychain_session.sh --bus-only TEST...   private session bus and no Secret Service
#   keychain_session.sh --no-bus   TEST...   no session bus at all
# HOME and XDG_RUNTIME_DIR point into a fresh folder that is removed afterwards.
set -eu

mode=--keyring
case "${1:-}" in
  --keyring|--bus-only|--no-bus) mode=$1; shift ;;
esac
if [ $# -eq 0 ]; then
  echo "usage: $0 [--keyring|--bus-only|--no-bus] TEST [ARGS...]" >&2
  exit 2
fi

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -m 700 "$root/home" "$root/runtime"
export HOME="$root/home" XDG_RUNTIME_DIR="$root/runtime"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME \
  GNOME_KEYRING_CONTROL SSH_AUTH_SOCK

status=0
case $mode in
  --keyring)
    # A throwaway keyring, so its password is throwaway too.
    OSTREL_KEYRING_PASSWORD=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
    export OSTREL_KEYRING_PASSWORD
    dbus-run-session -- sh -c '
      printf %s "$OSTREL_KEYRING_PASSWORD" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
      unset OSTREL_KEYRING_PASSWORD
      exec "$@"' sh "$@" || status=$?
    ;;
  --bus-only)
    dbus-run-session -- "$@" || status=$?
    ;;
  --no-bus)
    "$@" || status=$?
    ;;
esac
exit $status
