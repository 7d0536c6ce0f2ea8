#!/usr/bin/env bash
# Runs the coroutine lifetime check over a small tree and expects it to name exactly the
# reference parameter and the capturing lambda coroutine, to leave out what the debts file
# lists, and to pass once they are gone.
# Run as: coroutine_lifetimes_check.sh <check script> <work dir> <clang++> <clang-tidy> <clang-query>
set -euo pipefail
check="$1"
work="$2"
cxx="$3"
tidy="$4"
query="$5"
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
    auto plain = [](int value) -> Task { co_return; };
    auto caller = [local] { return byValue(local); };
    auto referring = [&local] { return local; };
}
CPP
}
write_sample sample.cpp
write_sample owed.cpp
cat > "$work/build/compile_commands.json" <<JSON
[
  {"directory": "$work/src", "file": "$work/src/apps/sample.cpp", "command": "$cxx -std=c++20 -c $work/src/apps/sample.cpp"},
  {"directory": "$work/src", "file": "$work/src/apps/owed.cpp", "command": "$cxx -std=c++20 -c $work/src/apps/owed.cpp"}
]
JSON
printf '# known\nreference-parameter apps/owed.cpp\ncapturing-lambda apps/owed.cpp\n' > "$work/debts"

fail() { echo "coroutine_lifetimes_check: $*" >&2; exit 1; }

set +e
"$check" "$work/src" "$work/build" "$tidy" "$query" "$work/debts" 2 > "$work/out" 2>&1
status=$?
set -e
cat "$work/out"
[ "$status" -eq 1 ] || fail "expected the check to fail on the sample, it exited $status"
found="$(grep -E '^apps/' "$work/out" | sed 's/^\([^:]*:[0-9]*\):.* \([a-z-]*\)$/\1 \2/' | sort)"
expected="$(printf 'apps/sample.cpp:12 reference-parameter\napps/sample.cpp:16 capturing-lambda\n' | sort)"
[ "$found" = "$expected" ] || fail "expected
$expected
got
$found"

# Without the two mistakes the same tree passes.
sed -i -e 's/const int& value/int value/' -e 's/\[local\]() -> Task/[]() -> Task/' "$work/src/apps/sample.cpp"
"$check" "$work/src" "$work/build" "$tidy" "$query" "$work/debts" 2 || fail "expected the mended tree to pass"
echo "coroutine_lifetimes_check: passed"
