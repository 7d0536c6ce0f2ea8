// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "secure_store/secure_store.h"

#include "support/wait_for.h"

#include <QString>

namespace ostrel::test {

// The code of the SecureStoreException the task ends with; empty when it ends without one.
template <typename T> QString failureCode(QCoro::Task<T> task)
{
    try {
        test::waitFor(std::move(task));
    } catch (const SecureStoreException& error) {
        return error.code();
    }
    return {};
}

} // namespace ostrel::test
