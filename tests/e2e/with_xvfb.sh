#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Ostrel developers
# Runs a command on an X server of its own: Xvfb picks a free display itself (-displayfd), so
# tests started side by side never race for one. Only this user's programs may connect.
set -eu
if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi
work=$(mktemp -d)
xvfb=
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
export XAUTHORITY="$work/xauthority"
: >"$XAUTHORITY"
# The server loads every cookie of its file whatever display the entry names.
xauth -q -f "$work/server-auth" add :0 . "$cookie" 2>/dev/null
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -auth "$work/server-auth" 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb=$!
display=
read -r display <"$work/display" || true
if [ -z "$display" ]; then
  echo "with_xvfb: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
xauth -q add ":$display" . "$cookie"
export DISPLAY=":$display"
status=0
"$@" || status=$?
exit $status
