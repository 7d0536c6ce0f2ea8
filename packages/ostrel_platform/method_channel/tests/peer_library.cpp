#include "peer_library.h"

#include "method_channel/method_channel.h"

using namespace ostrel;

void registerPeerEchoHandler()
{
    MethodChannel(QStringLiteral("tests.ostrel/peer"))
        .setMethodCallHandler([](MethodCall call) -> QCoro::Task<MethodResult> {
            co_return MethodResult::success(QVariantList{call.method, call.arguments});
        });
}

void clearPeerEchoHandler() { MethodChannel(QStringLiteral("tests.ostrel/peer")).setMethodCallHandler({}); }
