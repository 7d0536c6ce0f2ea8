// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QString>

#include <concepts>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>

namespace ostrel {

namespace detail {

// Values compare by value when their type allows it; otherwise every new value counts as a change.
template <typename T> bool sameValue(const T& a, const T& b)
{
    if constexpr (std::equality_comparable<T>)
        return a == b;
    else
        return false;
}

inline QString describeError(const std::exception_ptr& error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace detail

// The value of an asynchronous holder: loading, data, or an error with the holder it started in.
template <typename T> class AsyncValue {
public:
    AsyncValue() = default; // loading

    static AsyncValue loading() { return {}; }
    static AsyncValue data(T value)
    {
        AsyncValue result;
        result.m_state.template emplace<1>(std::move(value));
        return result;
    }
    static AsyncValue failed(std::exception_ptr error, QString where = {})
    {
        AsyncValue result;
        result.m_state.template emplace<2>(Failure{std::move(error), std::move(where)});
        return result;
    }

    bool isLoading() const { return m_state.index() == 0; }
    bool hasData() const { return m_state.index() == 1; }
    bool hasError() const { return m_state.index() == 2; }

    // The data value: the value only while in the data state, none while loading or failed.
    std::optional<T> dataValue() const
    {
        if (hasData())
            return std::get<1>(m_state);
        return std::nullopt;
    }
    // The value; rethrows the error when failed and throws std::logic_error while loading.
    const T& value() const
    {
        if (hasError())
            std::rethrow_exception(std::get<2>(m_state).error);
        if (isLoading())
            throw std::logic_error("the value is still loading");
        return std::get<1>(m_state);
    }

    std::exception_ptr error() const { return hasError() ? std::get<2>(m_state).error : nullptr; }
    // The holder whose build or stream failed first (a holder that only passed the error on is
    // not named).
    QString where() const { return hasError() ? std::get<2>(m_state).where : QString(); }
    QString errorMessage() const { return detail::describeError(error()); }

    friend bool operator==(const AsyncValue& a, const AsyncValue& b)
    {
        if (a.m_state.index() != b.m_state.index())
            return false;
        if (a.hasData())
            return detail::sameValue(std::get<1>(a.m_state), std::get<1>(b.m_state));
        if (a.hasError())
            return std::get<2>(a.m_state).error == std::get<2>(b.m_state).error;
        return true;
    }

private:
    struct Failure {
        std::exception_ptr error;
        QString where;
    };
    std::variant<std::monostate, T, Failure> m_state;
};

} // namespace ostrel
