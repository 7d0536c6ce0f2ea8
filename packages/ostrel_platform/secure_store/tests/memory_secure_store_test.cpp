// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "secure_store/memory_secure_store.h"

#include "secure_store/tests/secure_store_test_support.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

// Checks the in-process store through its public calls, waiting for each task to end before going
// on. The cases cover entries kept apart by service, refusal while switched off without loss of
// data, and rejection of empty names. Each case builds its own store, so none depends on the
// entries or order of another.
TEST(MemorySecureStore, WritesReadsOverwritesAndRemovesPerServiceAndKey)
{
    MemorySecureStore store;
    EXPECT_EQ(test::waitFor(store.read("svc", "token")).status, SecureReadStatus::notFound);

    EXPECT_TRUE(test::waitFor(store.write("svc", "token", QStringLiteral("é🔑"))).isDone());
    EXPECT_TRUE(test::waitFor(store.write("other", "token", "b")).isDone());
    EXPECT_TRUE(test::waitFor(store.write("svc", "token", "a2")).isDone());

    const auto read = test::waitFor(store.read("svc", "token"));
    ASSERT_TRUE(read.isFound());
    EXPECT_EQ(read.value, "a2");
    EXPECT_EQ(test::waitFor(store.read("other", "token")).value, "b");

    EXPECT_TRUE(test::waitFor(store.remove("svc", "token")).isDone());
    EXPECT_EQ(test::waitFor(store.read("svc", "token")).status, SecureReadStatus::notFound);
    EXPECT_TRUE(test::waitFor(store.remove("svc", "token")).isDone());
    // Three writes went to two pairs and one pair was removed, so only the "other" entry is left.
    EXPECT_EQ(store.size(), 1);
}

TEST(MemorySecureStore, SwitchedOffAnswersUnavailableAndKeepsWhatItHeld)
{
    MemorySecureStore store;
    test::waitFor(store.write("svc", "k", "v"));
    store.setAvailable(false);
    EXPECT_TRUE(test::waitFor(store.read("svc", "k")).isUnavailable());
    EXPECT_TRUE(test::waitFor(store.write("svc", "k", "w")).isUnavailable());
    EXPECT_TRUE(test::waitFor(store.remove("svc", "k")).isUnavailable());
    store.setAvailable(true);
    // Still "v": neither the refused write of "w" nor the refused removal touched the entry.
    EXPECT_EQ(test::waitFor(store.read("svc", "k")).value, "v");
}

TEST(MemorySecureStore, RejectsAnEmptyServiceOrKey)
{
    MemorySecureStore store;
    // Each pair leaves one half empty, so both halves of the name check are exercised.
    for (const auto& [service, key] : {std::pair{"", "k"}, std::pair{"svc", ""}}) {
        EXPECT_EQ(failureCode(store.write(service, key, "v")), "SECURE_STORE_BAD_KEY") << service << "/" << key;
        EXPECT_EQ(failureCode(store.read(service, key)), "SECURE_STORE_BAD_KEY") << service << "/" << key;
    }
    EXPECT_EQ(store.size(), 0);
}
