// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// What a holder's build sees of the container (Ref), and the handles that keep a holder alive or
// listen to it from outside a build. The templates are defined in state/holder_details.h;
// include state/state_container.h to use them.

#include "clock/clock.h"
#include "state/state_graph.h"

#include <functional>
#include <memory>

namespace ostrel {

class KeepAliveLink;
template <typename V, typename S> class Selection;

namespace detail {
template <typename H> struct Source;
template <typename T> class AsyncNode;
template <typename N> class NotifierNode;
template <typename N> class AsyncNotifierNode;
} // namespace detail

// What a build sees of the container: dependencies, lifecycle callbacks and keep-alive links of
// one build of one holder. A small handle; copies refer to the same build.
class Ref {
public:
    Ref() = default;
    explicit Ref(std::weak_ptr<detail::BuildScope> scope)
        : m_scope(std::move(scope))
    {
    }

    // The current value; this holder is rebuilt when it changes (for a selection: when the
    // selected part changes).
    template <typename H> auto watch(const H& holder) const;
    // The current value, once, with no dependency.
    template <typename H> auto read(const H& holder) const;
    // Calls listener(next) or listener(previous, next) on each change, for as long as this
    // build lasts; with fireImmediately also once with the current value.
    template <typename H, typename F> void listen(const H& holder, F&& listener, bool fireImmediately = false) const;
    template <typename H> auto& notifier(const H& holder) const;
    // The next data value of an asynchronous holder (fails with its error); this holder is
    // rebuilt when that holder starts again or changes value.
    template <typename H> auto future(const H& holder) const;
    // A holder, a family member, or every member of a family.
    template <typename H> void invalidateState(const H& holder) const;

    // Run when this build ends (rebuild or release), in reverse order of registration.
    void onDispose(std::function<void()> callback) const;
    // Run when the last listener leaves, and when one comes back after that.
    void onCancel(std::function<void()> callback) const;
    void onResume(std::function<void()> callback) const;
    // Keeps an auto-dispose holder alive while the link is open (or until this build ends).
    KeepAliveLink keepAlive() const;

    Scheduler& scheduler() const;
    StateContainer& container() const;
    // The services the container was made with (see state/container_services.h).
    template <typename T> T& services() const;

private:
    std::shared_ptr<detail::BuildScope> activeScope() const;
    std::weak_ptr<detail::BuildScope> m_scope;
};

// Keeps an auto-dispose holder alive for `duration` after its last listener left: the timer
// starts when the last listener leaves and is cancelled when one comes back or the holder goes.
void keepAliveFor(const Ref& ref, Millis duration);

class KeepAliveLink {
public:
    KeepAliveLink() = default;
    void close();
    bool isOpen() const { return m_open && *m_open; }

private:
    friend class Ref;
    KeepAliveLink(std::weak_ptr<detail::BuildScope> scope, std::shared_ptr<bool> open)
        : m_scope(std::move(scope))
        , m_open(std::move(open))
    {
    }
    std::weak_ptr<detail::BuildScope> m_scope;
    std::shared_ptr<bool> m_open;
};

// A listener held from outside a build; closes when destroyed.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<detail::SubscriptionBase> subscription)
        : m_subscription(std::move(subscription))
    {
    }
    Subscription(Subscription&& other) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            close();
            m_subscription = std::move(other.m_subscription);
        }
        return *this;
    }
    ~Subscription() { close(); }

    void close();
    bool isActive() const { return m_subscription && !m_subscription->closed; }

private:
    std::shared_ptr<detail::SubscriptionBase> m_subscription;
};

} // namespace ostrel
