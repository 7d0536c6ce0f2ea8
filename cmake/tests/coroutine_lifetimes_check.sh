#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Ostrel developers
# Runs the coroutine lifetime check over a small tree and expects it to name exactly the
# reference parameters (of a function and of a method), the capturing lambda coroutine and the
# lambda coroutine with a parameter, to leave out what the debts file lists, to fail on debts
# that match nothing, to only report the kinds it is told to, and to pass once the places are
# gone, with or without debts left.
# Run as: coroutine_lifetimes_check.sh <check script> <work dir> <clang++> <clang-query>
set -euo pipefail
check="$1"
work="$2"
cxx="$3"
query="$4"
rm -rf "$work"
mkdir -p "$work/src/apps" "$work/build"

write_sample() {
  cat > "$work/src/apps/$1" <<'CPP'
#include <coroutine>
struct Task {
    struct promise_type {
        Task get_return_object() { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() { }
        void unhandled_exception() { }
    };
};
Task byValue(int value) { co_return; }
Task byReference(const int& value) { co_return; }
void lambdas()
{
    int local = 1;
    auto capturing = [local]() -> Task { co_return; };
    auto taking = [](int value) -> Task { co_return; };
    auto plain = []() -> Task { co_return; };
    auto caller = [local](int value) { return byValue(local + value); };
    auto holding = [](int value) { return []() -> Task { co_return; }(); };
    auto referring = [&local] { return local; };
}
struct Owner {
    Task byReference(const int& value) { co_return; }
};
CPP
}
write_sample sample.cpp
write_sample owed.cpp
sed -i 's/\[\](int value) -> Task/[]() -> Task/' "$work/src/apps/owed.cpp"
cat > "$work/build/compile_commands.json" <<JSON
[
  {"directory": "$work/src", "file": "$work/src/apps/sample.cpp", "command": "$cxx -std=c++20 -c $work/src/apps/sample.cpp"},
  {"directory": "$work/src", "file": "$work/src/apps/owed.cpp", "command": "$cxx -std=c++20 -c $work/src/apps/owed.cpp"}
]
JSON
owed='# known\nreference-parameter apps/owed.cpp\ncapturing-lambda apps/owed.cpp\n'
printf "$owed"'capturing-lambda apps/gone.cpp\n' > "$work/debts"

fail() { echo "coroutine_lifetimes_check: $*" >&2; exit 1; }

# run <expected status>: runs the check, keeps its output in $work/out.
run() {
  set +e
  "$check" "$work/src" "$work/build" "$query" "$work/debts" 2 > "$work/out" 2>&1
  local status=$?
  set -e
  cat "$work/out"
  [ "$status" -eq "$1" ] || fail "expected the check to exit $1, it exited $status"
}
# expect_places <lines>: the failing places named, as "<path>:<line> <kind>".
expect_places() {
  local found expected
  found="$({ grep -E '^apps/' "$work/out" || true; } | sed 's/^\([^:]*:[0-9]*\):.* \([a-z-]*\)$/\1 \2/' | sort)"
  expected="$(printf "$1" | sort)"
  [ "$found" = "$expected" ] || fail "expected
$expected
got
$found"
}
expect_stale() {
  local found expected
  found="$({ grep -E '^  [a-z-]+ apps/' "$work/out" || true; } | sed 's/^  //' | sort)"
  expected="$(printf "$1" | sort)"
  [ "$found" = "$expected" ] || fail "expected stale debts
$expected
got
$found"
}

run 1
expect_places 'apps/sample.cpp:12 reference-parameter\napps/sample.cpp:16 capturing-lambda\napps/sample.cpp:17 lambda-parameter\napps/sample.cpp:24 reference-parameter\n'
expect_stale 'capturing-lambda apps/gone.cpp\n'

# A kind told to be reported only is listed without failing.
sed -i -e 's/const int& value/int value/' -e 's/\[local\]() -> Task/[]() -> Task/' "$work/src/apps/sample.cpp"
printf "$owed" > "$work/debts"
OSTREL_LIFETIMES_REPORT_ONLY="capturing-lambda lambda-parameter" run 0
expect_places ''
grep -q '^  apps/sample.cpp:17: lambda-parameter$' "$work/out" || fail "expected the reported place to be listed"
run 1
expect_places 'apps/sample.cpp:17 lambda-parameter\n'

# Without the mistakes the same tree passes.
sed -i 's/\[\](int value) -> Task/[]() -> Task/' "$work/src/apps/sample.cpp"
run 0

# Mending an owed file while its debts stay listed fails, naming both.
sed -i -e 's/const int& value/int value/' -e 's/\[local\]() -> Task/[]() -> Task/' "$work/src/apps/owed.cpp"
run 1
expect_places ''
expect_stale 'reference-parameter apps/owed.cpp\ncapturing-lambda apps/owed.cpp\n'

# With every debt paid, a debts file of comments alone passes, and a new place still fails.
printf '# known\n' > "$work/debts"
run 0
expect_places ''
sed -i 's/Task byValue(int value)/Task byValue(const int\& value)/' "$work/src/apps/owed.cpp"
run 1
expect_places 'apps/owed.cpp:11 reference-parameter\n'
echo "coroutine_lifetimes_check: passed"
