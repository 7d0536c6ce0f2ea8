#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Ostrel developers
# Runs a test program and fails when its output shows a token issued by the fakes: every fake
# token starts with "fake-secret-", so any trace of one in a log line is a leak.
set -u
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$@" >"$out" 2>&1
status=$?
cat "$out"
if grep -q 'fake-secret-' "$out"; then
  echo "A token of the fakes reached the output:" >&2
  grep -n 'fake-secret-' "$out" | head -5 >&2
  exit 1
fi
exit $status
