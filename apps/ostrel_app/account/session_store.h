// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "account/session_tokens.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace ostrel {

// Where the session's tokens outlive a run. One instance in the app, shared by the ApiClient
// and the account service. Operations run one after the other, in call order, whatever the
// outcome of the previous one.
class SessionStore {
public:
    virtual ~SessionStore() = default;
    virtual QCoro::Task<std::optional<SessionTokens>> readStoredSession() = 0;
    virtual QCoro::Task<void> writeStoredSession(SessionTokens tokens) = 0;
    virtual QCoro::Task<void> clearStoredSession() = 0;
};

} // namespace ostrel
