// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/async_value.h"

#include <functional>
#include <memory>

namespace ostrel {

namespace detail {

template <typename T> struct SinkState {
    bool active = true;
    std::function<void(AsyncValue<T>)> deliver;
};

} // namespace detail

// What a stream's producer pushes into. Safe to keep and call after the listener went away:
// it then does nothing.
template <typename T> class StreamSink {
public:
    explicit StreamSink(std::shared_ptr<detail::SinkState<T>> state)
        : m_state(std::move(state))
    {
    }

    void add(T value) const
    {
        if (isActive())
            m_state->deliver(AsyncValue<T>::data(std::move(value)));
    }
    void addError(std::exception_ptr error) const
    {
        if (isActive())
            m_state->deliver(AsyncValue<T>::failed(std::move(error)));
    }
    bool isActive() const { return m_state && m_state->active; }

private:
    std::shared_ptr<detail::SinkState<T>> m_state;
};

// A source of values over time, as a stream holder's build returns it: a function that starts
// producing into a sink and returns what stops it.
template <typename T> class Stream {
public:
    using Cancel = std::function<void()>;
    using Subscribe = std::function<Cancel(StreamSink<T>)>;

    explicit Stream(Subscribe subscribe)
        : m_subscribe(std::move(subscribe))
    {
    }

    // A stream that emits one value.
    static Stream single(T value)
    {
        return Stream([value = std::move(value)](StreamSink<T> sink) {
            sink.add(value);
            return Cancel();
        });
    }

    Cancel listen(StreamSink<T> sink) const { return m_subscribe ? m_subscribe(std::move(sink)) : Cancel(); }

private:
    Subscribe m_subscribe;
};

} // namespace ostrel
