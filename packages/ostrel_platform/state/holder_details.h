// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// How holders build and are read: one node type per kind of holder, the declaration every holder
// type derives from, selections, and the reading and listening shared by Ref and StateContainer.
// Nothing here is used directly outside the state container.

#include "state/async_value.h"
#include "state/notifier.h"
#include "state/ref.h"
#include "state/state_graph.h"
#include "state/stream.h"

#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace ostrel {

// A part of a holder's value: `holder.select(&Profile::name)` or `holder.select(function)`.
template <typename V, typename S> class Selection {
public:
    using Value = S;
    using Resolve = std::function<detail::ValueNode<V>*(detail::StateGraph&)>;
    using Select = std::function<S(const V&)>;

    Selection(Resolve resolve, Select select)
        : m_resolve(std::move(resolve))
        , m_select(std::move(select))
    {
    }

    detail::ValueNode<V>* resolve(detail::StateGraph& graph) const { return m_resolve(graph); }
    const Select& selector() const { return m_select; }

private:
    // Finding the node waits until a graph is given, so one selection can be used with several
    // containers.
    Resolve m_resolve;
    Select m_select;
};

namespace detail {

// Takes the value into the coroutine frame and finishes without suspending, so whoever awaits it
// goes on at once.
template <typename T> QCoro::Task<T> readyTask(T value) { co_return std::move(value); }

template <typename T> class ComputedNode : public ValueNode<T> {
public:
    using Build = std::function<T(Ref&)>;
    ComputedNode(StateGraph& graph, QString name, Lifetime lifetime, std::shared_ptr<const Build> build)
        : ValueNode<T>(graph, std::move(name), lifetime)
        , m_build(std::move(build))
    {
    }

private:
    void runBuild() override
    {
        // setValue stands inside the try as well: an exception from the build or from storing its
        // result becomes the node's failure instead of reaching whoever caused the build.
        try {
            Ref ref(this->scope);
            this->setValue((*m_build)(ref));
        } catch (...) {
            this->setFailure(std::current_exception());
        }
    }

    std::shared_ptr<const Build> m_build;
};

// The notifier is made once, with the node, and each rebuild calls build() on that same object.
// Its own fields therefore keep their contents across rebuilds. An exception from the factory
// leaves the constructor; only one from build() becomes a failure state.
template <typename N> class NotifierNode : public ValueNode<typename N::State> {
public:
    using State = typename N::State;
    using Build = std::function<std::shared_ptr<N>()>;
    NotifierNode(StateGraph& graph, QString name, Lifetime lifetime, std::shared_ptr<const Build> create)
        : ValueNode<State>(graph, std::move(name), lifetime)
        , m_notifier((*create)())
    {
        // The notifier reaches its node through this bare pointer, which release() clears.
        base().m_node = this;
    }

    N& notifier() { return *m_notifier; }

private:
    Notifier<State>& base() { return static_cast<Notifier<State>&>(*m_notifier); }

    void runBuild() override
    {
        try {
            Ref ref(this->scope);
            this->setValue(base().build(ref));
        } catch (...) {
            this->setFailure(std::current_exception());
        }
    }
    // The notifier is shared and can outlive the node, so the link is cut here to keep it from
    // pointing at a dead node.
    void release() override { base().m_node = nullptr; }

    std::shared_ptr<N> m_notifier;
};

// What starts one asynchronous build. It is handed the Ref of runAsyncBuild's frame, which
// awaits the build and so outlives it.
template <typename T> using AsyncBuild = std::function<QCoro::Task<T>(Ref&)>;

// Runs one asynchronous build to its end; the result reaches the holder only while that build
// is still the current one.
template <typename T>
QCoro::Task<void> runAsyncBuild(std::shared_ptr<BuildScope> scope, AsyncBuild<T> start,
                                std::function<void(AsyncValue<T>)> settle)
{
    // This lives in the coroutine frame, so the reference given to the build stays valid across
    // its suspensions. The frame's own `scope` keeps the scope alive for the same time.
    Ref ref(scope);
    AsyncValue<T> result;
    try {
        // An exception thrown by start before it returns a task and one thrown after a suspension
        // both end in the handler below. That failure names no holder yet; the node's settle fills
        // it in.
        result = AsyncValue<T>::data(co_await start(ref));
    } catch (...) {
        result = AsyncValue<T>::failed(std::current_exception());
    }
    // settle holds a bare pointer to the node, so this test must come before the call: a build
    // whose scope has ended is dropped without touching the node.
    if (scope->active)
        settle(std::move(result));
}

// Shared part of the nodes whose build is a coroutine. A result passes two tests before it becomes
// the state: its scope must still be active (runAsyncBuild) and its generation must be the latest
// (settle). The second one covers a state set by an operation, since setExplicit moves the
// generation on and leaves the scope as it is.
template <typename T> class AsyncNode : public AsyncValueNode<T> {
public:
    using AsyncValueNode<T>::AsyncValueNode;

    // A state set by an operation; it supersedes a build still running.
    void setExplicit(AsyncValue<T> value)
    {
        StateGraph::Batch batch(this->graph());
        // Running the first build now keeps it from happening later and replacing the value set
        // here. It has to come before the increment below, because the build takes a generation
        // number of its own.
        if (!this->built)
            this->graph().ensureFresh(*this);
        // If the running build took generation 4, this makes it 5, and the late result of build 4
        // no longer matches in settle.
        ++m_generation;
        // An error that already names a holder keeps that name, so a failure passed on still
        // points to where it began.
        if (value.hasError() && value.where().isEmpty())
            value = this->failedValue(value.error());
        this->setValue(std::move(value));
    }

protected:
    // What starts one build; it keeps alive what the build's coroutine refers to.
    virtual AsyncBuild<T> starter() = 0;

private:
    void runBuild() override
    {
        const auto generation = ++m_generation;
        // A QCoro task starts at once, so a build that never suspends reaches settle before
        // runAsyncBuild returns. While this flag is set, settle only stores the result, and it is
        // applied below in one step. A build that does `co_return 7` without waiting thus goes
        // straight to data(7), with no loading state in between.
        m_syncPart = true;
        m_syncResult.reset();
        // The returned task is dropped, but a QCoro coroutine runs on without it. Its frame owns
        // the scope, the starter and the settle callback.
        runAsyncBuild<T>(this->scope, starter(),
                         [this, generation](AsyncValue<T> result) { settle(generation, std::move(result)); });
        m_syncPart = false;
        if (m_syncResult) {
            auto result = std::move(*m_syncResult);
            m_syncResult.reset();
            this->setValue(std::move(result));
        } else {
            // No result came during the synchronous part; settle delivers it when the coroutine
            // resumes and ends.
            this->setValue(AsyncValue<T>::loading());
        }
    }

    void settle(std::uint64_t generation, AsyncValue<T> result)
    {
        // Two builds can overlap: if build 1 is still waiting when build 2 starts, its result
        // arrives with 1 against a current 2 and is dropped, so a slow old answer cannot replace a
        // newer one.
        if (generation != m_generation)
            return;
        if (result.hasError() && result.where().isEmpty())
            result = this->failedValue(result.error());
        if (m_syncPart) {
            m_syncResult = std::move(result);
            return;
        }
        StateGraph::Batch batch(this->graph());
        this->setValue(std::move(result));
    }

    // Counts builds and explicitly set states together, and only goes up.
    std::uint64_t m_generation = 0;
    bool m_syncPart = false;
    std::optional<AsyncValue<T>> m_syncResult;
};

template <typename T> class FutureNode : public AsyncNode<T> {
public:
    using Build = AsyncBuild<T>;
    FutureNode(StateGraph& graph, QString name, Lifetime lifetime, std::shared_ptr<const Build> build)
        : AsyncNode<T>(graph, std::move(name), lifetime)
        , m_build(std::move(build))
    {
    }

private:
    AsyncBuild<T> starter() override
    {
        // The closure shares ownership of the build function, and runAsyncBuild keeps the closure
        // in its frame. This matters when the build is a coroutine lambda: its captures live in
        // the function object, not in the coroutine frame, so that object must survive until the
        // coroutine ends, even if the node goes first.
        return [build = m_build](Ref& ref) { return (*build)(ref); };
    }

    std::shared_ptr<const Build> m_build;
};

template <typename N> class AsyncNotifierNode : public AsyncNode<typename N::Value> {
public:
    using T = typename N::Value;
    using Build = std::function<std::shared_ptr<N>()>;
    AsyncNotifierNode(StateGraph& graph, QString name, Lifetime lifetime, std::shared_ptr<const Build> create)
        : AsyncNode<T>(graph, std::move(name), lifetime)
        , m_notifier((*create)())
    {
        base().m_node = this;
    }

    N& notifier() { return *m_notifier; }

private:
    AsyncNotifier<T>& base() { return static_cast<AsyncNotifier<T>&>(*m_notifier); }

    AsyncBuild<T> starter() override
    {
        // The build's coroutine runs on the notifier, so the build keeps it alive.
        return [notifier = m_notifier](Ref& ref) { return static_cast<AsyncNotifier<T>&>(*notifier).build(ref); };
    }
    // A suspended build can still hold the notifier after the node is gone; with the link cleared
    // it finds no node instead of a dangling pointer.
    void release() override
    {
        AsyncNode<T>::release();
        base().m_node = nullptr;
    }

    std::shared_ptr<N> m_notifier;
};

// Each build opens its own listening, and later events replace the state one after another. An
// error event is stored like a data event and does not by itself cancel the listening here.
template <typename T> class StreamNode : public AsyncValueNode<T> {
public:
    using Build = std::function<Stream<T>(Ref&)>;
    StreamNode(StateGraph& graph, QString name, Lifetime lifetime, std::shared_ptr<const Build> build)
        : AsyncValueNode<T>(graph, std::move(name), lifetime)
        , m_build(std::move(build))
    {
    }

private:
    void runBuild() override
    {
        auto sink = std::make_shared<SinkState<T>>();
        // The scope is held weakly because its onDispose list holds the sink: a strong reference
        // here would close a cycle and neither would be freed. The bare `this` is used only after
        // the scope has proved to be active.
        sink->deliver = [this, scope = std::weak_ptr<BuildScope>(this->scope)](AsyncValue<T> event) {
            if (auto current = scope.lock(); current && current->active)
                deliver(std::move(event));
        };
        // Events sent while listen() is still running are only stored, each replacing the one
        // before. A stream that emits 1, 2 and 3 at once brings the node directly to 3.
        m_syncPart = true;
        m_syncResult.reset();
        typename Stream<T>::Cancel cancel;
        try {
            Ref ref(this->scope);
            cancel = (*m_build)(ref).listen(StreamSink<T>(sink));
        } catch (...) {
            // A failure here also replaces an event stored just before the throw.
            m_syncResult = this->failedValue(std::current_exception());
        }
        // Registered last, so it runs first when the build ends.
        this->scope->onDispose.push_back([sink, cancel] {
            sink->active = false;
            // Empty when the build or listen() threw before a cancel function was returned.
            if (cancel)
                cancel();
        });
        m_syncPart = false;
        if (m_syncResult) {
            auto result = std::move(*m_syncResult);
            m_syncResult.reset();
            this->setValue(std::move(result));
        } else {
            this->setValue(AsyncValue<T>::loading());
        }
    }

    // Needs no generation number, unlike AsyncNode::settle: each build has its own sink, whose
    // callback has already checked the scope of that build.
    void deliver(AsyncValue<T> event)
    {
        if (event.hasError() && event.where().isEmpty())
            event = this->failedValue(event.error());
        if (m_syncPart) {
            m_syncResult = std::move(event);
            return;
        }
        StateGraph::Batch batch(this->graph());
        this->setValue(std::move(event));
    }

    std::shared_ptr<const Build> m_build;
    bool m_syncPart = false;
    std::optional<AsyncValue<T>> m_syncResult;
};

// How each kind of holder builds, and how a family binds its key into that build.
template <typename Result, typename Value_, typename Node_> struct RefBuildKind {
    using Value = Value_;
    using Node = Node_;
    using Build = std::function<Result(Ref&)>;
    template <typename Key> using FamilyBuild = std::function<Result(Ref&, const Key&)>;
    // Families of these kinds have to be given a build; the constructor that makes one from the
    // key alone is not available to them.
    template <typename Key> static constexpr bool makesFromKey = false;
    // Turns the two-argument family build into the one-argument build a node runs. The key is
    // stored in the closure, so the `const Key&` the build receives lasts as long as the closure.
    // For a future holder that includes the time its coroutine is suspended, since FutureNode's
    // starter shares ownership of the closure.
    template <typename Key> static Build bind(std::shared_ptr<const FamilyBuild<Key>> build, Key key)
    {
        return [build = std::move(build), key = std::move(key)](Ref& ref) { return (*build)(ref, key); };
    }
};

// Here the key goes to the factory that makes the notifier, not to the notifier's build(). A
// notifier that needs its key while building must keep it itself.
template <typename N, typename Value_, typename Node_> struct NotifierBuildKind {
    using Value = Value_;
    using Node = Node_;
    using Build = std::function<std::shared_ptr<N>()>;
    template <typename Key> using FamilyBuild = std::function<std::shared_ptr<N>(const Key&)>;
    // Decides whether a notifier family can be declared with a name only: true when N can be
    // constructed from a `const Key&`.
    template <typename Key> static constexpr bool makesFromKey = std::constructible_from<N, const Key&>;
    template <typename Key> static FamilyBuild<Key> fromKey()
    {
        return [](const Key& key) { return std::make_shared<N>(key); };
    }
    // The bound function runs when the node is constructed, not on each build as the one from
    // RefBuildKind does.
    template <typename Key> static Build bind(std::shared_ptr<const FamilyBuild<Key>> build, Key key)
    {
        return [build = std::move(build), key = std::move(key)] { return (*build)(key); };
    }
};

template <typename T> using ComputedKind = RefBuildKind<T, T, ComputedNode<T>>;
// The build yields a T, but the holder's value is AsyncValue<T>, so readers see loading and
// failure as states of the value. The same holds for streams and asynchronous notifiers.
template <typename T> using FutureKind = RefBuildKind<QCoro::Task<T>, AsyncValue<T>, FutureNode<T>>;
template <typename T> using StreamKind = RefBuildKind<Stream<T>, AsyncValue<T>, StreamNode<T>>;
template <typename N> using NotifierKind = NotifierBuildKind<N, typename N::State, NotifierNode<N>>;
template <typename N>
using AsyncNotifierKind = NotifierBuildKind<N, AsyncValue<typename N::Value>, AsyncNotifierNode<N>>;

// Handle and selector are moved into the closures, so the selection does not depend on the
// expression that made it. std::invoke accepts a pointer to member as well as a function. For a
// QString member the invoke result is `const QString&`; the decay makes S a plain QString, so a
// selection hands out a copy and not a reference into the node's value.
template <typename Handle, typename F> auto selectionOf(Handle handle, F selector)
{
    using V = typename Handle::Value;
    using S = std::decay_t<std::invoke_result_t<F&, const V&>>;
    return Selection<V, S>(
        [handle = std::move(handle)](StateGraph& graph) -> ValueNode<V>* { return handle.nodeIn(graph); },
        [selector = std::move(selector)](const V& value) -> S { return std::invoke(selector, value); });
}

// One declared holder. Declarations are identities: they cannot be copied.
template <typename Kind> class HolderDecl {
public:
    using Value = typename Kind::Value;
    using Build = typename Kind::Build;

    HolderDecl(const char* name, Build build, Lifetime lifetime = Lifetime::keepAlive)
        : m_name(name)
        , m_build(std::make_shared<const Build>(std::move(build)))
        , m_lifetime(lifetime)
    {
    }
    HolderDecl(const HolderDecl&) = delete;
    HolderDecl& operator=(const HolderDecl&) = delete;

    QString name() const { return QString::fromUtf8(m_name); }

    // For tests and demo mode: this holder builds with `build` in the container given it.
    Override overrideWith(Build build) const
    {
        return Override(this, std::make_shared<const Build>(std::move(build)), name());
    }

    template <typename F> auto select(F selector) const { return selectionOf(Handle{this}, std::move(selector)); }

    typename Kind::Node* nodeIn(StateGraph& graph) const
    {
        return graph.template nodeFor<typename Kind::Node>(this, [&](const std::shared_ptr<const void>& replacement) {
            // The graph passes replacements with their type erased. The cast is valid because
            // overrideWith stores a `const Build` of this same declaration.
            auto build = replacement ? std::static_pointer_cast<const Build>(replacement) : m_build;
            return std::make_shared<typename Kind::Node>(graph, name(), m_lifetime, std::move(build));
        });
    }
    NodeBase* existingIn(StateGraph& graph) const { return graph.existing(this); }
    void invalidateIn(StateGraph& graph) const
    {
        // A holder without a node in this graph has nothing to rebuild, and none is created for
        // it.
        if (auto* node = existingIn(graph))
            graph.invalidate(*node);
    }

private:
    // Stands for the declaration inside a selection, since a declaration itself cannot be copied.
    // It holds only the address, so the declaration must outlive its selections.
    struct Handle {
        using Value = typename Kind::Value;
        const HolderDecl* decl;
        typename Kind::Node* nodeIn(StateGraph& graph) const { return decl->nodeIn(graph); }
    };

    // Not copied: the text has to live as long as the declaration, as a string literal does.
    const char* m_name;
    std::shared_ptr<const Build> m_build;
    Lifetime m_lifetime;
};

} // namespace detail

namespace detail {

// Reading through a holder, a family member or a selection.
template <typename H> struct Source {
    using Value = typename H::Value;
    using NodeValue = Value;
    static auto* node(const H& holder, StateGraph& graph) { return holder.nodeIn(graph); }
    static const Value& project(const H&, const NodeValue& value) { return value; }
    static auto projector(const H&)
    {
        // The written return type matters: without it the lambda would return a copy of the whole
        // value at each call.
        return [](const NodeValue& value) -> const NodeValue& { return value; };
    }
    // A whole holder adds no test of its own; a selection supplies one, below.
    static std::function<bool(const NodeValue&, const NodeValue&)> changed(const H&) { return {}; }
};

template <typename V, typename S> struct Source<Selection<V, S>> {
    using Value = S;
    using NodeValue = V;
    static ValueNode<V>* node(const Selection<V, S>& selection, StateGraph& graph) { return selection.resolve(graph); }
    static S project(const Selection<V, S>& selection, const V& value) { return selection.selector()(value); }
    static auto projector(const Selection<V, S>& selection) { return selection.selector(); }
    static std::function<bool(const V&, const V&)> changed(const Selection<V, S>& selection)
    {
        // Compares the selected parts instead of the whole values. With a selector that returns
        // value / 10, a change from 41 to 47 compares 4 with 4 and counts as none, while 47 to 52
        // compares 4 with 5 and counts. If S has no operator==, sameValue returns false and each
        // new value counts as a change.
        return [select = selection.selector()](const V& previous, const V& next) {
            return !sameValue(select(previous), select(next));
        };
    }
};

// Defined only for AsyncValue, so Ref::future on a holder with a plain value does not compile.
template <typename V> struct AsyncValueOf;
template <typename T> struct AsyncValueOf<AsyncValue<T>> {
    using type = T;
};

template <typename H> typename Source<H>::Value readFrom(StateGraph& graph, const H& holder)
{
    StateGraph::Batch batch(graph);
    auto* node = Source<H>::node(holder, graph);
    // The return type is a value, so the copy is made before the batch closes and the caller gets
    // no reference into the node.
    return Source<H>::project(holder, node->get());
}

template <typename H, typename F>
std::shared_ptr<SubscriptionBase> listenTo(StateGraph& graph, NodeBase* owner, const H& holder, F&& listener,
                                           bool fireImmediately)
{
    using Value = typename Source<H>::Value;
    using NodeValue = typename Source<H>::NodeValue;
    using Listener = std::decay_t<F>;
    static_assert(std::is_invocable_v<Listener&, const std::optional<Value>&, const Value&> ||
                      std::is_invocable_v<Listener&, const Value&>,
                  "a listener takes (next) or (previous, next)");

    StateGraph::Batch batch(graph);
    auto* node = Source<H>::node(holder, graph);
    auto subscription = node->makeSubscription(owner, SubscriptionBase::Kind::listen);
    subscription->changed = Source<H>::changed(holder);
    subscription->listener = [project = Source<H>::projector(holder), listener = Listener(std::forward<F>(listener))](
                                 const NodeValue* previous, const NodeValue& next) mutable {
        // A listener that accepts both forms gets the two-argument one. Its first argument is
        // empty when there is no previous value, as in the immediate call below.
        if constexpr (std::is_invocable_v<Listener&, const std::optional<Value>&, const Value&>) {
            std::optional<Value> before;
            if (previous)
                before = project(*previous);
            listener(before, project(next));
        } else {
            listener(project(next));
        }
    };
    graph.subscribe(subscription);
    graph.ensureFresh(*node);
    // The first call goes through the graph's queue instead of being made here. If the node has no
    // current value, nothing is queued.
    if (fireImmediately) {
        if (auto current = node->current()) {
            graph.enqueue([subscription, current] {
                // The subscription may be closed between queueing and running, so this is tested
                // when the call is due.
                if (!subscription->closed)
                    subscription->listener(nullptr, *current);
            });
        }
    }
    return subscription;
}

template <typename H> auto& notifierOf(StateGraph& graph, const H& holder)
{
    StateGraph::Batch batch(graph);
    auto* node = holder.nodeIn(graph);
    // The notifier is handed out only after its node has been brought up to date. No subscription
    // is made, so later changes of the state do not reach the caller this way.
    graph.ensureFresh(*node);
    return node->notifier();
}

template <typename H> void invalidateIn(StateGraph& graph, const H& holder)
{
    StateGraph::Batch batch(graph);
    holder.invalidateIn(graph);
}

} // namespace detail

template <typename H> auto Ref::watch(const H& holder) const
{
    auto scope = activeScope();
    detail::StateGraph& graph = *scope->graph;
    detail::StateGraph::Batch batch(graph);
    using Source = detail::Source<H>;
    auto* node = Source::node(holder, graph);
    auto subscription = node->makeSubscription(scope->node, detail::SubscriptionBase::Kind::watch);
    subscription->changed = Source::changed(holder);
    // Subscribing comes before get(): should get() throw and fail the watching build, the
    // dependency is already recorded, and a later change can still reach the watcher.
    graph.subscribe(subscription);
    return typename Source::Value(Source::project(holder, node->get()));
}

// Takes the value once and makes no subscription, so a later change does not rebuild the reader.
template <typename H> auto Ref::read(const H& holder) const { return detail::readFrom(*activeScope()->graph, holder); }

// The subscription is not returned to the caller; it is made with the scope's node as its owner.
template <typename H, typename F> void Ref::listen(const H& holder, F&& listener, bool fireImmediately) const
{
    auto scope = activeScope();
    detail::listenTo(*scope->graph, scope->node, holder, std::forward<F>(listener), fireImmediately);
}

template <typename H> auto& Ref::notifier(const H& holder) const
{
    return detail::notifierOf(*activeScope()->graph, holder);
}

template <typename H> auto Ref::future(const H& holder) const
{
    auto scope = activeScope();
    detail::StateGraph& graph = *scope->graph;
    detail::StateGraph::Batch batch(graph);
    auto* node = holder.nodeIn(graph);
    using T = typename detail::AsyncValueOf<typename H::Value>::type;
    auto subscription = node->makeSubscription(scope->node, detail::SubscriptionBase::Kind::watch);
    // Settling the value waited for is not a change for the waiter; starting again or a new
    // value afterwards is.
    subscription->changed = [](const AsyncValue<T>& previous, const AsyncValue<T>& next) {
        // Loading to data(1) gives false, so the waiting build is not restarted by the very result
        // it awaits. Data(1) to loading, or to data(2), gives true.
        return !(previous.isLoading() && !next.isLoading());
    };
    graph.subscribe(subscription);
    return node->next();
}

template <typename H> void Ref::invalidateState(const H& holder) const
{
    detail::invalidateIn(*activeScope()->graph, holder);
}

template <typename T> AsyncValue<T> AsyncNotifier<T>::state() const
{
    auto* node = requireNode();
    detail::StateGraph::Batch batch(node->graph());
    return node->get();
}

template <typename T> void AsyncNotifier<T>::setState(AsyncValue<T> next)
{
    // Goes through setExplicit, so the result of a build still running is dropped when it arrives.
    requireNode()->setExplicit(std::move(next));
}

} // namespace ostrel
