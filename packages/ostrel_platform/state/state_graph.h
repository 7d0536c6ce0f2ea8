// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The engine under StateContainer: nodes (one per created holder), the subscriptions between
// them, freshness marking, lazy rebuilds, release of unused holders and ordered disposal.
// Holders and screens use state_container.h; nothing here is meant to be called directly.

#include "clock/clock.h"
#include "state/async_value.h"

#include <QString>

#ifndef Q_MOC_RUN
#include <coroutine>
#include <qcoro/qcorotask.h>
#endif

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace ostrel {

class StateContainer;

namespace detail {
class StateGraph;
}

// How long a created holder lives.
enum class Lifetime {
    keepAlive, // for the life of the container
    autoDispose, // released once nobody listens (and no keep-alive link is open)
};

// A holder that depends on itself, directly or through others.
class DependencyCycleError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A reference or notifier used after its build was superseded or its holder released.
class DisposedHolderError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// What the container's observer is told when a holder fails.
struct HolderFailure {
    QString holder; // where the failure started
    std::exception_ptr error;
    QString message() const { return detail::describeError(error); }
};
using FailureObserver = std::function<void(const HolderFailure&)>;

// A replacement build for one holder or family, given when a container is created. Made by the
// declarations' overrideWith / overrideWithValue.
class Override {
public:
    Override(const void* target, std::shared_ptr<const void> build, QString name)
        : m_target(target)
        , m_build(std::move(build))
        , m_name(std::move(name))
    {
    }

private:
    friend class detail::StateGraph;
    const void* m_target;
    std::shared_ptr<const void> m_build;
    QString m_name;
};

namespace detail {

class NodeBase;
class StateGraph;

struct SubscriptionBase {
    enum class Kind {
        watch, // the owner is rebuilt when the target changes
        listen, // a callback hears of changes
    };
    SubscriptionBase(NodeBase& target, NodeBase* owner, Kind kind)
        : target(&target)
        , owner(owner)
        , kind(kind)
    {
    }
    virtual ~SubscriptionBase() = default;

    NodeBase* target;
    NodeBase* owner; // the node whose build holds it; null when held from outside
    Kind kind;
    bool closed = false;
    bool retired = false; // its owner is rebuilding: still counts as a listener, no longer notified
};

template <typename V> struct TypedSubscription : SubscriptionBase {
    using SubscriptionBase::SubscriptionBase;
    // Empty: every change counts. Otherwise tells whether a change matters (a selection).
    std::function<bool(const V& previous, const V& next)> changed;
    std::function<void(const V* previous, const V& next)> listener;
};

// Everything one build of a holder registered: it ends when the holder is rebuilt or released.
struct BuildScope {
    explicit BuildScope(NodeBase& node);

    NodeBase* node; // valid while active
    StateGraph* graph;
    bool active = true;
    std::vector<std::shared_ptr<SubscriptionBase>> subscriptions;
    std::vector<std::function<void()>> onDispose;
    std::vector<std::function<void()>> onCancel;
    std::vector<std::function<void()>> onResume;
    std::vector<std::shared_ptr<bool>> links; // open flags of keep-alive links
};

class NodeBase : public std::enable_shared_from_this<NodeBase> {
public:
    enum class Freshness {
        clean,
        check, // something upstream may have changed
        dirty, // a dependency changed or the holder was invalidated
    };

    NodeBase(StateGraph& graph, QString name, Lifetime lifetime);
    virtual ~NodeBase() = default;
    NodeBase(const NodeBase&) = delete;
    NodeBase& operator=(const NodeBase&) = delete;

    StateGraph& graph() const { return *m_graph; }
    const QString& name() const { return m_name; }
    Lifetime lifetime() const { return m_lifetime; }

    // The failure of the current value, if any (a failed build or an error value).
    virtual std::exception_ptr failure() const = 0;
    virtual QString failureWhere() const = 0;

    // Engine bookkeeping.
    std::shared_ptr<BuildScope> scope;
    std::vector<std::shared_ptr<SubscriptionBase>> subscribers; // subscriptions to this node
    Freshness freshness = Freshness::dirty;
    bool built = false;
    bool building = false;
    bool disposed = false;
    bool cancelled = false; // the last listener left and none came back yet
    int listeners = 0; // open subscriptions of any kind
    int nodeDependents = 0; // open subscriptions held by other holders' builds
    int listenSubscriptions = 0;
    int keepAliveLinks = 0;
    int waiters = 0; // pending waits for the next value
    std::uint64_t sequence = 0;
    std::function<void()> detach; // removes the node from the container

protected:
    friend class StateGraph;
    virtual void runBuild() = 0;
    // Kind-specific teardown when the holder is released.
    virtual void release() { }

private:
    StateGraph* m_graph;
    QString m_name;
    Lifetime m_lifetime;
};

struct FamilyStoreBase {
    virtual ~FamilyStoreBase() = default;
    virtual void collect(std::vector<std::shared_ptr<NodeBase>>& out) const = 0;
};

template <typename Key> struct FamilyStore : FamilyStoreBase {
    std::map<Key, std::shared_ptr<NodeBase>> members;
    void collect(std::vector<std::shared_ptr<NodeBase>>& out) const override
    {
        for (const auto& [key, node] : members)
            out.push_back(node);
    }
};

class StateGraph {
public:
    StateGraph(StateContainer& container, Scheduler& scheduler, std::vector<Override> overrides,
               FailureObserver observer);
    ~StateGraph();
    StateGraph(const StateGraph&) = delete;
    StateGraph& operator=(const StateGraph&) = delete;

    StateContainer& container() const { return *m_container; }
    Scheduler& scheduler() const { return m_scheduler; }

    // Groups changes: listeners, refreshes and waiters run when the outermost batch ends.
    class Batch {
    public:
        explicit Batch(StateGraph& graph)
            : m_graph(graph)
        {
            ++m_graph.m_batchDepth;
        }
        ~Batch()
        {
            if (--m_graph.m_batchDepth == 0)
                m_graph.flush();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        StateGraph& m_graph;
    };

    // Finds the node of a holder, or creates it with create(replacement build or null).
    template <typename NodeT, typename Create> NodeT* nodeFor(const void* holder, Create&& create)
    {
        if (auto found = m_nodes.find(holder); found != m_nodes.end())
            return static_cast<NodeT*>(found->second.get());
        requireAlive();
        std::shared_ptr<NodeT> node = create(replacementFor(holder));
        m_nodes.emplace(holder, node);
        node->detach = [this, holder] { m_nodes.erase(holder); };
        created(*node);
        return node.get();
    }

    template <typename Key, typename NodeT, typename Create>
    NodeT* memberFor(const void* family, const Key& key, Create&& create)
    {
        auto& store = familyStore<Key>(family);
        if (auto found = store.members.find(key); found != store.members.end())
            return static_cast<NodeT*>(found->second.get());
        requireAlive();
        std::shared_ptr<NodeT> node = create(replacementFor(family));
        store.members.emplace(key, node);
        node->detach = [&store, key] { store.members.erase(key); };
        created(*node);
        return node.get();
    }

    NodeBase* existing(const void* holder) const;
    template <typename Key> NodeBase* existingMember(const void* family, const Key& key) const
    {
        auto found = m_families.find(family);
        if (found == m_families.end())
            return nullptr;
        const auto& members = static_cast<const FamilyStore<Key>&>(*found->second).members;
        auto member = members.find(key);
        return member == members.end() ? nullptr : member->second.get();
    }

    void ensureFresh(NodeBase& node);
    void invalidate(NodeBase& node);
    void invalidateFamily(const void* family);
    void markDirty(NodeBase& node);

    // Adds a subscription to its target (and to its owner's build). A watch that would close a
    // dependency cycle throws DependencyCycleError and is not added.
    void subscribe(const std::shared_ptr<SubscriptionBase>& subscription);
    void unsubscribe(SubscriptionBase& subscription);

    void keepAliveLinkClosed(NodeBase& node);
    void waiterDone(NodeBase& node);

    void enqueue(std::function<void()> work);
    void resume(std::coroutine_handle<> handle);

    // Where a failure of `node` started: a dependency already failing with the same error, or
    // the node itself. `forwarded` tells which.
    QString originOf(const NodeBase& node, const std::exception_ptr& error, bool* forwarded) const;
    void reportFailure(const QString& where, std::exception_ptr error);

private:
    template <typename Key> FamilyStore<Key>& familyStore(const void* family)
    {
        auto& slot = m_families[family];
        if (!slot)
            slot = std::make_unique<FamilyStore<Key>>();
        return static_cast<FamilyStore<Key>&>(*slot);
    }

    std::shared_ptr<const void> replacementFor(const void* holder) const;
    void requireAlive() const;
    void created(NodeBase& node);
    void rebuild(NodeBase& node);
    void retire(BuildScope& scope);
    void dispose(NodeBase& node);
    void markDependentsToCheck(NodeBase& node);
    bool reaches(NodeBase& from, NodeBase& to, std::vector<NodeBase*>& path) const;
    QString cyclePath(const NodeBase& node) const;
    bool unused(const NodeBase& node) const;
    void scheduleReleaseIfUnused(NodeBase& node);
    void releaseUnused();
    void flush();

    StateContainer* m_container;
    Scheduler& m_scheduler;
    FailureObserver m_observer;
    std::unordered_map<const void*, std::shared_ptr<const void>> m_overrides;
    std::unordered_map<const void*, std::shared_ptr<NodeBase>> m_nodes;
    std::unordered_map<const void*, std::unique_ptr<FamilyStoreBase>> m_families;
    std::deque<std::function<void()>> m_queue;
    std::deque<std::weak_ptr<NodeBase>> m_refresh;
    std::deque<std::weak_ptr<NodeBase>> m_releaseCandidates;
    std::vector<std::coroutine_handle<>> m_lateResumes;
    std::vector<NodeBase*> m_buildStack;
    TimerHandle m_releaseTimer;
    std::uint64_t m_sequence = 0;
    int m_batchDepth = 0;
    bool m_flushing = false;
    bool m_destroying = false;
};

// A node holding a value of type V (or the failure of its build).
template <typename V> class ValueNode : public NodeBase {
public:
    using Value = V;
    using NodeBase::NodeBase;

    // The current value, built first when needed; rethrows a failed build.
    const V& get()
    {
        graph().ensureFresh(*this);
        if (m_error)
            std::rethrow_exception(m_error);
        return *m_value;
    }
    std::shared_ptr<const V> current() const { return m_value; }

    // Replaces the value; subscribers hear of it only when it differs from the current one.
    void setValue(V next) { setValue(std::make_shared<const V>(std::move(next))); }
    void setValue(std::shared_ptr<const V> next)
    {
        if (!m_error && m_value && sameValue(*m_value, *next))
            return;
        auto previous = std::exchange(m_value, std::move(next));
        m_error = nullptr;
        m_errorWhere.clear();
        // The first value is no change: whoever subscribed before it reads it right after.
        if (built)
            notify(previous);
        changedFrom(previous.get());
    }
    void setFailure(std::exception_ptr error)
    {
        bool forwarded = false;
        m_errorWhere = graph().originOf(*this, error, &forwarded);
        m_error = error;
        auto previous = std::exchange(m_value, nullptr);
        if (built)
            notify(previous);
        if (!forwarded)
            graph().reportFailure(m_errorWhere, error);
    }

    std::shared_ptr<TypedSubscription<V>> makeSubscription(NodeBase* owner, SubscriptionBase::Kind kind)
    {
        return std::make_shared<TypedSubscription<V>>(*this, owner, kind);
    }

    std::exception_ptr failure() const override
    {
        if constexpr (requires(const V& v) {
                          v.hasError();
                          v.error();
                      }) {
            if (m_value && m_value->hasError())
                return m_value->error();
        }
        return m_error;
    }
    QString failureWhere() const override
    {
        if constexpr (requires(const V& v) { v.where(); }) {
            if (m_value && m_value->hasError())
                return m_value->where();
        }
        return m_errorWhere;
    }

protected:
    // Runs after each change of value.
    virtual void changedFrom(const V* previous) { (void)previous; }

    std::shared_ptr<const V> m_value;
    std::exception_ptr m_error;
    QString m_errorWhere;

private:
    void notify(const std::shared_ptr<const V>& previous)
    {
        const auto subscribers = this->subscribers; // callbacks may change the list
        for (const auto& base : subscribers) {
            if (base->closed || base->retired)
                continue;
            auto& subscription = static_cast<TypedSubscription<V>&>(*base);
            if (subscription.changed && previous && m_value && !subscription.changed(*previous, *m_value))
                continue;
            if (subscription.kind == SubscriptionBase::Kind::watch) {
                graph().markDirty(*subscription.owner);
            } else if (m_value && subscription.listener) {
                graph().enqueue([base, previous, next = m_value] {
                    if (!base->closed)
                        static_cast<TypedSubscription<V>&>(*base).listener(previous.get(), *next);
                });
            }
        }
    }
};

// A node whose value is an AsyncValue<T>: it can be waited on for its next settled value.
template <typename T> class AsyncValueNode : public ValueNode<AsyncValue<T>> {
public:
    using ValueNode<AsyncValue<T>>::ValueNode;

    // The failed value of an error raised in this holder, with where it started.
    AsyncValue<T> failedValue(std::exception_ptr error) const
    {
        bool forwarded = false;
        QString where = this->graph().originOf(*this, error, &forwarded);
        return AsyncValue<T>::failed(std::move(error), std::move(where));
    }

    // Completes with the current data value, or with the next one while loading; fails with the
    // error (or DisposedHolderError when the holder is released first).
    QCoro::Task<T> next()
    {
        auto waiter = std::make_shared<Waiter>();
        const AsyncValue<T>& now = this->get();
        if (now.isLoading()) {
            m_waiters.push_back(waiter);
            ++this->waiters;
        } else {
            waiter->result = now;
        }
        return wait(std::move(waiter));
    }

protected:
    void changedFrom(const AsyncValue<T>* previous) override
    {
        const AsyncValue<T>& now = *this->m_value;
        if (!now.isLoading())
            settleWaiters(now);
        if (now.hasError() && !(previous && previous->hasError() && previous->error() == now.error())) {
            bool forwarded = false;
            this->graph().originOf(*this, now.error(), &forwarded);
            if (!forwarded)
                this->graph().reportFailure(now.where().isEmpty() ? this->name() : now.where(), now.error());
        }
    }

    void release() override
    {
        settleWaiters(AsyncValue<T>::failed(std::make_exception_ptr(
            DisposedHolderError(("holder released while waited on: " + this->name()).toStdString()))));
    }

private:
    struct Waiter {
        std::optional<AsyncValue<T>> result;
        std::coroutine_handle<> handle;
    };
    // wait()'s parameter keeps the waiter alive while it is awaited.
    struct WaiterAwaiter {
        Waiter* waiter;
        bool await_ready() const noexcept { return waiter->result.has_value(); }
        void await_suspend(std::coroutine_handle<> handle) noexcept { waiter->handle = handle; }
        void await_resume() const noexcept { }
    };

    static QCoro::Task<T> wait(std::shared_ptr<Waiter> waiter)
    {
        co_await WaiterAwaiter{waiter.get()};
        co_return waiter->result->value();
    }

    void settleWaiters(const AsyncValue<T>& value)
    {
        auto waiters = std::exchange(m_waiters, {});
        for (const auto& waiter : waiters) {
            waiter->result = value;
            if (waiter->handle)
                this->graph().resume(waiter->handle);
            this->graph().waiterDone(*this);
        }
    }

    std::vector<std::shared_ptr<Waiter>> m_waiters;
};

} // namespace detail
} // namespace ostrel
