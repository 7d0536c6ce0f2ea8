// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "method_channel/method_channel.h"

#include <QHash>

#include <exception>
#include <memory>
#include <stdexcept>

namespace ostrel {

namespace {

using SharedHandler = std::shared_ptr<const MethodCallHandler>;

// Shared pointers, so a call that is still running keeps its handler (and whatever a coroutine
// lambda captured) alive when the handler is replaced.
QHash<QString, SharedHandler>& handlers()
{
    // Built on the first call, so a handler can be registered even during static initialization.
    static QHash<QString, SharedHandler> registry;
    return registry;
}

MethodResult handlerFailed(const QString& message)
{
    return MethodResult::error(QStringLiteral("HANDLER_FAILED"), message);
}

} // namespace

MethodResult MethodResult::success(QVariant value)
{
    MethodResult result;
    result.m_kind = Kind::success;
    result.m_value = std::move(value);
    return result;
}

MethodResult MethodResult::error(QString code, QString message, QVariant details)
{
    MethodResult result;
    result.m_kind = Kind::error;
    result.m_code = std::move(code);
    result.m_message = std::move(message);
    result.m_details = std::move(details);
    return result;
}

// A default-constructed result already has this kind, with its value and error fields empty.
MethodResult MethodResult::notImplemented() { return MethodResult(); }

MethodChannel::MethodChannel(QString name)
    : m_name(std::move(name))
{
    if (m_name.isEmpty())
        throw std::invalid_argument("a method channel needs a name");
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler)
{
    // Empty functions never enter the registry, so a name found there always has something to
    // call.
    if (handler)
        handlers().insert(m_name, std::make_shared<const MethodCallHandler>(std::move(handler)));
    else
        handlers().remove(m_name);
}

bool MethodChannel::hasMethodCallHandler() const { return handlers().contains(m_name); }

QCoro::Task<MethodResult> MethodChannel::invokeMethod(QString method, QVariant arguments) const
{
    // This copy lives in the coroutine frame until the call ends. An unknown name gives a null
    // pointer.
    const SharedHandler handler = handlers().value(m_name);
    if (!handler)
        co_return MethodResult::notImplemented();
    try {
        // The co_await has to stay inside the try: a coroutine handler keeps its exception in the
        // task and rethrows it here, while a plain function may throw before it returns a task.
        co_return co_await (*handler)(MethodCall{std::move(method), std::move(arguments)});
    } catch (const std::exception& error) {
        co_return handlerFailed(QString::fromUtf8(error.what()));
    } catch (...) {
        // A thrown value that is not a std::exception, such as an int, carries no text to pass on.
        co_return handlerFailed(QStringLiteral("The handler failed."));
    }
}

} // namespace ostrel
