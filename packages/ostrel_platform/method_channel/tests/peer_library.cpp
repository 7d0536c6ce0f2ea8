// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "peer_library.h"

#include "method_channel/method_channel.h"

using namespace ostrel;

namespace {

// Sets and removes, from inside a separate library, a handler that answers with the method name
// and its arguments as a two-item list: "ping" with 7 gives ["ping", 7].
QCoro::Task<MethodResult> echo(MethodCall call)
{
    co_return MethodResult::success(QVariantList{call.method, call.arguments});
}

} // namespace

void registerPeerEchoHandler()
{
    MethodChannel(QStringLiteral("tests.ostrel/peer")).setMethodCallHandler([](MethodCall call) {
        return echo(std::move(call));
    });
}

void clearPeerEchoHandler() { MethodChannel(QStringLiteral("tests.ostrel/peer")).setMethodCallHandler({}); }
