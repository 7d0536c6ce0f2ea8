// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The kinds of holder, declared once per value (see state/state_container.h for examples).

#include "state/holder_details.h"

#include <memory>
#include <utility>

namespace ostrel {

// A value computed from other holders; rebuilt when a watched holder changes.
template <typename T> class ComputedHolder : public detail::HolderDecl<detail::ComputedKind<T>> {
public:
    using Kind = detail::ComputedKind<T>;
    using detail::HolderDecl<Kind>::HolderDecl;

    Override overrideWithValue(T value) const
    {
        return this->overrideWith([value = std::move(value)](Ref&) { return value; });
    }
};

// A holder whose state belongs to a notifier object of class N (derived from Notifier<S>).
template <typename N> class NotifierHolder : public detail::HolderDecl<detail::NotifierKind<N>> {
public:
    using Kind = detail::NotifierKind<N>;
    using Base = detail::HolderDecl<Kind>;

    explicit NotifierHolder(const char* name, Lifetime lifetime = Lifetime::keepAlive)
        : Base(
              name, [] { return std::make_shared<N>(); }, lifetime)
    {
    }
    NotifierHolder(const char* name, typename Base::Build create, Lifetime lifetime = Lifetime::keepAlive)
        : Base(name, std::move(create), lifetime)
    {
    }
};

// A notifier holder over a plain value that starts at `initial`.
template <typename S> class ValueHolder : public NotifierHolder<ValueNotifier<S>> {
public:
    ValueHolder(const char* name, S initial, Lifetime lifetime = Lifetime::keepAlive)
        : NotifierHolder<ValueNotifier<S>>(
              name, [initial = std::move(initial)] { return std::make_shared<ValueNotifier<S>>(initial); }, lifetime)
    {
    }

    Override overrideWithValue(S value) const
    {
        return this->overrideWith([value = std::move(value)] { return std::make_shared<ValueNotifier<S>>(value); });
    }
};

// A holder whose asynchronous state belongs to a notifier of class N (derived from
// AsyncNotifier<T>).
template <typename N> class AsyncNotifierHolder : public detail::HolderDecl<detail::AsyncNotifierKind<N>> {
public:
    using Kind = detail::AsyncNotifierKind<N>;
    using Base = detail::HolderDecl<Kind>;

    explicit AsyncNotifierHolder(const char* name, Lifetime lifetime = Lifetime::keepAlive)
        : Base(
              name, [] { return std::make_shared<N>(); }, lifetime)
    {
    }
    AsyncNotifierHolder(const char* name, typename Base::Build create, Lifetime lifetime = Lifetime::keepAlive)
        : Base(name, std::move(create), lifetime)
    {
    }
};

// An asynchronous value built by a coroutine.
template <typename T> class FutureHolder : public detail::HolderDecl<detail::FutureKind<T>> {
public:
    using Kind = detail::FutureKind<T>;
    using detail::HolderDecl<Kind>::HolderDecl;

    Override overrideWithValue(T value) const
    {
        return this->overrideWith([value = std::move(value)](Ref&) { return detail::readyTask(value); });
    }
};

// An asynchronous value that follows a stream.
template <typename T> class StreamHolder : public detail::HolderDecl<detail::StreamKind<T>> {
public:
    using Kind = detail::StreamKind<T>;
    using detail::HolderDecl<Kind>::HolderDecl;

    Override overrideWithValue(T value) const
    {
        return this->overrideWith([value = std::move(value)](Ref&) { return Stream<T>::single(value); });
    }
};

} // namespace ostrel
