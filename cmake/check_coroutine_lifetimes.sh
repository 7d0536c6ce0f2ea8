#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Ostrel developers
# Fails on coroutine lifetime mistakes in the project's coroutine sources:
#   reference-parameter  a coroutine taking a parameter by reference: the referenced object may
#                        be gone when the frame resumes;
#   capturing-lambda     a lambda coroutine with captures: its frame reaches them through the
#                        closure, which usually dies first;
#   lambda-parameter     a lambda coroutine with parameters: compilers have lost them at -O3, and
#                        a named coroutine says what its frame keeps.
# Places known before the check existed are listed in the debts file ("<kind> <path>" lines) and
# left out; each one fixed leaves the list, and a line that matches no place fails the check.
# Kinds listed in OSTREL_LIFETIMES_REPORT_ONLY (space-separated) are reported without failing,
# while their places are still being rewritten.
# One clang-query run parses each source once and looks for all three.
# Run as: check_coroutine_lifetimes.sh <source dir> <build dir with compile_commands.json>
#         <clang-query> [debts file] [jobs, as many as cores and memory allow]
set -euo pipefail
source_dir="$(cd "$1" && pwd)"
build_dir="$(cd "$2" && pwd)"
clang_query="$3"
debts="${4:-}"
# A clang-query run holds its four sources' trees, up to 2.2 GiB, while the rest of the suite runs
# beside it: as many runs as the memory holds at 3 GiB each.
jobs="${5:-$("$(dirname "$0")/../scripts/jobs" 3)}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Sources the build compiles that hold a coroutine; the build folders are not sources.
python3 - "$build_dir/compile_commands.json" "$source_dir" > "$work/files" <<'PY'
import json, os, re, sys
entries = json.load(open(sys.argv[1]))
root = sys.argv[2] + os.sep
seen = set()
for entry in entries:
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    rel = path[len(root):] if path.startswith(root) else None
    if rel is None or rel.split(os.sep)[0].startswith("build") or path in seen:
        continue
    seen.add(path)
    with open(path, encoding="utf-8", errors="replace") as source:
        if re.search(r"\bco_(await|return|yield)\b", source.read()):
            print(path)
PY
if [ ! -s "$work/files" ]; then
  echo "coroutine_lifetimes: no coroutine sources in $build_dir/compile_commands.json" >&2
  exit 1
fi

cat > "$work/query" <<'Q'
set output diag
set bind-root false
match stmt(anyOf(coreturnStmt(), coawaitExpr(), coyieldExpr()), forCallable(functionDecl(hasAnyParameter(hasType(referenceType()))).bind("reference_parameter")))
match stmt(anyOf(coreturnStmt(), coawaitExpr(), coyieldExpr()), forCallable(cxxMethodDecl(ofClass(cxxRecordDecl(isLambda(), has(fieldDecl())))).bind("capturing_lambda")))
match stmt(anyOf(coreturnStmt(), coawaitExpr(), coyieldExpr()), forCallable(cxxMethodDecl(ofClass(cxxRecordDecl(isLambda())), hasAnyParameter(anything())).bind("lambda_parameter")))
Q

# Each run writes into files of its own: parallel runs sharing one output interleave their lines,
# which turns paths into names of files that do not exist.
run_each() {
  local name="$1"
  shift
  mkdir -p "$work/$name"
  xargs -a "$work/files" -P "$jobs" -n 4 sh -c \
    'out="$(mktemp "$0/run.XXXXXX")" && exec "$@" > "$out.out" 2> "$out.err"' "$work/$name" "$@"
}
status=0
killed=
run_each query.runs "$clang_query" -p "$build_dir" -f "$work/query" || status=$?
[ "$status" -ne 124 ] && [ "$status" -ne 125 ] || killed=1
cat "$work"/query.runs/*.out > "$work/query.out"
cat "$work"/query.runs/*.err > "$work/query.err"
if grep -q ' error: ' "$work/query.out" "$work/query.err"; then
  echo "coroutine_lifetimes: the sources do not parse:" >&2
  grep -h ' error: ' "$work/query.out" "$work/query.err" | sort -u | head -20 >&2
  exit 1
fi
# xargs answers 124 or 125 when a run was killed (out of memory, say): its sources went unchecked.
if [ -n "${killed:-}" ]; then
  echo "coroutine_lifetimes: a clang-query run was killed; its sources were not checked" >&2
  exit 1
fi
if [ "$status" -ne 0 ] && [ ! -s "$work/query.out" ]; then
  echo "coroutine_lifetimes: clang-query failed ($status)" >&2
  tail -20 "$work/query.err" >&2
  exit 1
fi

# "<kind> <relative path>:<line>", once per place (a header is seen from many sources, and
# through include folders like "clock/.."), for the project's own files only.
{
  sed -n 's/^\(\/[^:]*\):\([0-9]*\):[0-9]*: note: "reference_parameter" binds here$/reference-parameter \1:\2/p' "$work/query.out"
  sed -n 's/^\(\/[^:]*\):\([0-9]*\):[0-9]*: note: "capturing_lambda" binds here$/capturing-lambda \1:\2/p' "$work/query.out"
  sed -n 's/^\(\/[^:]*\):\([0-9]*\):[0-9]*: note: "lambda_parameter" binds here$/lambda-parameter \1:\2/p' "$work/query.out"
} | sed -e ':up' -e 's|/[^/]*/\.\./|/|' -e 't up' | grep -F " $source_dir/" | sed "s| $source_dir/| |" |
  grep -v ' build[^/]*/' | sort -u > "$work/found" || true

kept="$work/found"
: > "$work/stale"
if [ -n "$debts" ] && [ -f "$debts" ]; then
  # A file of comments alone (every debt paid) lists none.
  { grep -v '^#' "$debts" || true; } | awk 'NF == 2 { print $1 " " $2 ":" }' > "$work/debts"
  grep -v -F -f "$work/debts" "$work/found" > "$work/kept" || true
  kept="$work/kept"
  # A debt whose file no longer has a place of its kind would let a new one in unseen.
  while IFS= read -r debt; do
    grep -q -F -e "$debt" "$work/found" || printf '%s\n' "${debt%:}" >> "$work/stale"
  done < "$work/debts"
fi

: > "$work/reported"
for kind in ${OSTREL_LIFETIMES_REPORT_ONLY:-}; do
  grep "^$kind " "$kept" >> "$work/reported" || true
done
grep -v -F -x -f "$work/reported" "$kept" > "$work/failing" || true

count="$(wc -l < "$work/failing")"
echo "coroutine_lifetimes: $(wc -l < "$work/files") coroutine sources checked, $count places found"
if [ -s "$work/reported" ]; then
  echo "Reported, not failing yet ($(wc -l < "$work/reported")):"
  sed 's/^\([^ ]*\) \(.*\)$/  \2: \1/' "$work/reported"
fi
status=0
if [ "$count" -gt 0 ]; then
  sed 's/^\([^ ]*\) \(.*\)$/\2: \1/' "$work/failing"
  echo "Take parameters by value, and make a lambda coroutine a free coroutine with by-value"
  echo "parameters called from a plain lambda (docs/architecture.md, coroutine rules)."
  status=1
fi
if [ -s "$work/stale" ]; then
  echo "Debts that match no place any more; take them out of $debts:"
  sed 's/^/  /' "$work/stale"
  status=1
fi
exit "$status"
