#pragma once

// App-wide state: holders declared once, created lazily inside one StateContainer.
//
// Declaring holders (usually `inline const` at namespace scope, in the header of the subsystem
// that owns the value; the name shows in errors and failure reports, so never put data in it):
//
//   // notifier with a plain value, changed through its notifier's setState
//   inline const ValueHolder<bool> sessionEndedSource{"sessionEnded", false};
//
//   // notifier with operations of its own
//   class BusyCountNotifier : public Notifier<int> {
//   public:
//       void increment() { setState(state() + 1); }
//   protected:
//       int build(Ref&) override { return 0; }
//   };
//   inline const NotifierHolder<BusyCountNotifier> sourceFormsBusySource{"sourceFormsBusy"};
//
//   // computed: rebuilt when a watched holder changes, and only then
//   inline const ComputedHolder<bool> isSignedInSource{"isSignedIn", [](Ref& ref) {
//       return ref.watch(accountSessionSource).dataValue().has_value();
//   }};
//
//   // watching a selection: rebuilt only when the selected part changes (compared by value)
//   const Micros position = ref.watch(playerStateSource.select(&PlayerState::position));
//   const QString name = ref.watch(profileSource.select([](const Profile& p) { return p.name; }));
//
//   // future: an asynchronous build; ref.future(h) waits for h's next data value
//   inline const FutureHolder<AppSurface> appSurfaceSource{"appSurface",
//       [](Ref& ref) -> QCoro::Task<AppSurface> {
//           const LocalSettings settings = co_await ref.future(appSettingsSource);
//           co_return settings.surface;
//       }};
//
//   // asynchronous notifier: an asynchronous build plus operations
//   class AppSettingsNotifier : public AsyncNotifier<LocalSettings> {
//   public:
//       void replace(LocalSettings next) { setState(AsyncValue<LocalSettings>::data(std::move(next))); }
//   protected:
//       QCoro::Task<LocalSettings> build(Ref& ref) override { co_return co_await loadSettings(ref); }
//   };
//   inline const AsyncNotifierHolder<AppSettingsNotifier> appSettingsSource{"appSettings"};
//
//   // stream: follows a Stream<T>, which is cancelled when the holder rebuilds or goes away
//   inline const StreamHolder<Connectivity> connectivitySource{"connectivity", [](Ref&) {
//       return connectivityStream();
//   }};
//
//   // family: one member per key; keys compare by value (give them == and <)
//   inline const Family<TitleAliasQuery, FutureHolder<QStringList>> titleAliasesSource{"titleAliases",
//       [](Ref& ref, TitleAliasQuery query) -> QCoro::Task<QStringList> { co_return co_await aliases(query); }};
//   ... ref.watch(titleAliasesSource(TitleAliasQuery{id, kind}))
//
//   // released when nobody listens, two minutes after the last listener left
//   inline const FutureHolder<QList<LiveChannelEntry>> groupChannelsSource{"groupChannels",
//       [](Ref& ref) -> QCoro::Task<QList<LiveChannelEntry>> {
//           keepAliveFor(ref, std::chrono::seconds(120));
//           co_return co_await loadChannels(ref);
//       },
//       Lifetime::autoDispose};
//
// Inside a build, `ref` offers watch, read, listen, notifier, future, invalidate, onDispose,
// onCancel, onResume and keepAlive. A build that a newer build supersedes (or whose holder is
// released) is dropped: its result is ignored and its ref throws DisposedHolderError. Take
// family keys by value in asynchronous builds. Everything runs on the UI thread.
//
// The container (one for the app, made by the root; tests make their own):
//   StateContainer container(Scheduler::system());
//   StateContainer container(fakeScheduler, {appSettingsSource.overrideWith(...), demoSeedSource.overrideWithValue(7)},
//                            [](const HolderFailure& failure) { reportFailure(failure); });
//   container.read(h); container.listen(h, callback); container.notifier(h).replace(...);
//
// Screens reach holders through view models (state/view_model.h).

#include "clock/clock.h"
#include "state/async_value.h"
#include "state/state_graph.h"
#include "state/stream.h"

#include <QObject>
#include <QPointer>
#include <QString>

#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class QQmlEngine;

namespace ostrel {

class KeepAliveLink;
template <typename V, typename S>
class Selection;

namespace detail {
template <typename H>
struct Source;
template <typename T>
class AsyncNode;
template <typename N>
class NotifierNode;
template <typename N>
class AsyncNotifierNode;
} // namespace detail

// What a build sees of the container: dependencies, lifecycle callbacks and keep-alive links of
// one build of one holder. A small handle; copies refer to the same build.
class Ref {
public:
    Ref() = default;
    explicit Ref(std::weak_ptr<detail::BuildScope> scope) : m_scope(std::move(scope)) {}

    // The current value; this holder is rebuilt when it changes (for a selection: when the
    // selected part changes).
    template <typename H>
    auto watch(const H& holder) const;
    // The current value, once, with no dependency.
    template <typename H>
    auto read(const H& holder) const;
    // Calls listener(next) or listener(previous, next) on each change, for as long as this
    // build lasts; with fireImmediately also once with the current value.
    template <typename H, typename F>
    void listen(const H& holder, F&& listener, bool fireImmediately = false) const;
    template <typename H>
    auto& notifier(const H& holder) const;
    // The next data value of an asynchronous holder (fails with its error); this holder is
    // rebuilt when that holder starts again or changes value.
    template <typename H>
    auto future(const H& holder) const;
    // A holder, a family member, or every member of a family.
    template <typename H>
    void invalidate(const H& holder) const;

    // Run when this build ends (rebuild or release), in reverse order of registration.
    void onDispose(std::function<void()> callback) const;
    // Run when the last listener leaves, and when one comes back after that.
    void onCancel(std::function<void()> callback) const;
    void onResume(std::function<void()> callback) const;
    // Keeps an auto-dispose holder alive while the link is open (or until this build ends).
    KeepAliveLink keepAlive() const;

    Scheduler& scheduler() const;
    StateContainer& container() const;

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
        : m_scope(std::move(scope)), m_open(std::move(open))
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

// A part of a holder's value: `holder.select(&Profile::name)` or `holder.select(function)`.
template <typename V, typename S>
class Selection {
public:
    using Value = S;
    using Resolve = std::function<detail::ValueNode<V>*(detail::StateGraph&)>;
    using Select = std::function<S(const V&)>;

    Selection(Resolve resolve, Select select) : m_resolve(std::move(resolve)), m_select(std::move(select)) {}

    detail::ValueNode<V>* resolve(detail::StateGraph& graph) const { return m_resolve(graph); }
    const Select& selector() const { return m_select; }

private:
    Resolve m_resolve;
    Select m_select;
};

// A notifier holder's object: owns a plain state, changed only through its operations.
template <typename S>
class Notifier {
public:
    using State = S;
    virtual ~Notifier() = default;

    S state() const
    {
        auto* node = requireNode();
        detail::StateGraph::Batch batch(node->graph());
        return node->get();
    }
    // Listeners hear of the new state only when it differs from the current one.
    void setState(S next)
    {
        auto* node = requireNode();
        detail::StateGraph::Batch batch(node->graph());
        if (!node->built)
            node->graph().ensureFresh(*node);
        node->setValue(std::move(next));
    }

protected:
    // The initial state; runs again when a watched holder changes or the holder is invalidated.
    virtual S build(Ref& ref) = 0;
    // The reference of the current build.
    const Ref& ref() const { return m_ref; }

private:
    template <typename>
    friend class detail::NotifierNode;

    detail::ValueNode<S>* requireNode() const
    {
        if (!m_node)
            throw DisposedHolderError("notifier used after its holder was released");
        return m_node;
    }

    detail::ValueNode<S>* m_node = nullptr;
    Ref m_ref;
};

// The notifier of a ValueHolder: its state starts at the declared value.
template <typename S>
class ValueNotifier : public Notifier<S> {
public:
    explicit ValueNotifier(S initial) : m_initial(std::move(initial)) {}

protected:
    S build(Ref&) override { return m_initial; }

private:
    S m_initial;
};

// An asynchronous notifier holder's object: an asynchronous build, then its operations.
template <typename T>
class AsyncNotifier {
public:
    using Value = T;
    virtual ~AsyncNotifier() = default;

    AsyncValue<T> state() const;
    // Replaces the state; a build still running is dropped, so it cannot overwrite this.
    void setState(AsyncValue<T> next);

protected:
    virtual QCoro::Task<T> build(Ref& ref) = 0;
    const Ref& ref() const { return m_ref; }

private:
    template <typename>
    friend class detail::AsyncNotifierNode;

    detail::AsyncNode<T>* requireNode() const
    {
        if (!m_node)
            throw DisposedHolderError("notifier used after its holder was released");
        return m_node;
    }

    detail::AsyncNode<T>* m_node = nullptr;
    Ref m_ref;
};

namespace detail {

template <typename T>
QCoro::Task<T> readyTask(T value)
{
    co_return std::move(value);
}

template <typename T>
class ComputedNode : public ValueNode<T> {
public:
    using Build = std::function<T(Ref&)>;
    ComputedNode(StateGraph& graph, QString name, Lifetime lifetime, std::shared_ptr<const Build> build)
        : ValueNode<T>(graph, std::move(name), lifetime), m_build(std::move(build))
    {
    }

private:
    void runBuild() override
    {
        try {
            Ref ref(this->scope);
            this->setValue((*m_build)(ref));
        } catch (...) {
            this->setFailure(std::current_exception());
        }
    }

    std::shared_ptr<const Build> m_build;
};

template <typename N>
class NotifierNode : public ValueNode<typename N::State> {
public:
    using State = typename N::State;
    using Build = std::function<std::shared_ptr<N>()>;
    NotifierNode(StateGraph& graph, QString name, Lifetime lifetime, std::shared_ptr<const Build> create)
        : ValueNode<State>(graph, std::move(name), lifetime), m_notifier((*create)())
    {
        base().m_node = this;
    }

    N& notifier() { return *m_notifier; }

private:
    Notifier<State>& base() { return static_cast<Notifier<State>&>(*m_notifier); }

    void runBuild() override
    {
        base().m_ref = Ref(this->scope);
        try {
            Ref ref(this->scope);
            this->setValue(base().build(ref));
        } catch (...) {
            this->setFailure(std::current_exception());
        }
    }
    void release() override { base().m_node = nullptr; }

    std::shared_ptr<N> m_notifier;
};

// Runs one asynchronous build to its end; the result reaches the holder only while that build
// is still the current one.
template <typename T>
QCoro::Task<void> runAsyncBuild(std::shared_ptr<BuildScope> scope, std::function<QCoro::Task<T>(Ref&)> start,
                                std::function<void(AsyncValue<T>)> settle)
{
    Ref ref(scope);
    AsyncValue<T> result;
    try {
        result = AsyncValue<T>::data(co_await start(ref));
    } catch (...) {
        result = AsyncValue<T>::failed(std::current_exception());
    }
    if (scope->active)
        settle(std::move(result));
}

template <typename T>
class AsyncNode : public AsyncValueNode<T> {
public:
    using AsyncValueNode<T>::AsyncValueNode;

    // A state set by an operation; it supersedes a build still running.
    void setExplicit(AsyncValue<T> value)
    {
        StateGraph::Batch batch(this->graph());
        if (!this->built)
            this->graph().ensureFresh(*this);
        ++m_generation;
        if (value.hasError() && value.where().isEmpty())
            value = this->failedValue(value.error());
        this->setValue(std::move(value));
    }

protected:
    // What starts one build; it keeps alive what the build's coroutine refers to.
    virtual std::function<QCoro::Task<T>(Ref&)> starter() = 0;

private:
    void runBuild() override
    {
        const auto generation = ++m_generation;
        m_syncPart = true;
        m_syncResult.reset();
        runAsyncBuild<T>(this->scope, starter(),
                         [this, generation](AsyncValue<T> result) { settle(generation, std::move(result)); });
        m_syncPart = false;
        if (m_syncResult) {
            auto result = std::move(*m_syncResult);
            m_syncResult.reset();
            this->setValue(std::move(result));
        } else {
            this->setValue(AsyncValue<T>::loading());
        }
    }

    void settle(std::uint64_t generation, AsyncValue<T> result)
    {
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

    std::uint64_t m_generation = 0;
    bool m_syncPart = false;
    std::optional<AsyncValue<T>> m_syncResult;
};

template <typename T>
class FutureNode : public AsyncNode<T> {
public:
    using Build = std::function<QCoro::Task<T>(Ref&)>;
    FutureNode(StateGraph& graph, QString name, Lifetime lifetime, std::shared_ptr<const Build> build)
        : AsyncNode<T>(graph, std::move(name), lifetime), m_build(std::move(build))
    {
    }

private:
    std::function<QCoro::Task<T>(Ref&)> starter() override
    {
        return [build = m_build](Ref& ref) { return (*build)(ref); };
    }

    std::shared_ptr<const Build> m_build;
};

template <typename N>
class AsyncNotifierNode : public AsyncNode<typename N::Value> {
public:
    using T = typename N::Value;
    using Build = std::function<std::shared_ptr<N>()>;
    AsyncNotifierNode(StateGraph& graph, QString name, Lifetime lifetime, std::shared_ptr<const Build> create)
        : AsyncNode<T>(graph, std::move(name), lifetime), m_notifier((*create)())
    {
        base().m_node = this;
    }

    N& notifier() { return *m_notifier; }

private:
    AsyncNotifier<T>& base() { return static_cast<AsyncNotifier<T>&>(*m_notifier); }

    std::function<QCoro::Task<T>(Ref&)> starter() override
    {
        base().m_ref = Ref(this->scope);
        // The build's coroutine runs on the notifier, so the build keeps it alive.
        return [notifier = m_notifier](Ref& ref) { return static_cast<AsyncNotifier<T>&>(*notifier).build(ref); };
    }
    void release() override
    {
        AsyncNode<T>::release();
        base().m_node = nullptr;
    }

    std::shared_ptr<N> m_notifier;
};

template <typename T>
class StreamNode : public AsyncValueNode<T> {
public:
    using Build = std::function<Stream<T>(Ref&)>;
    StreamNode(StateGraph& graph, QString name, Lifetime lifetime, std::shared_ptr<const Build> build)
        : AsyncValueNode<T>(graph, std::move(name), lifetime), m_build(std::move(build))
    {
    }

private:
    void runBuild() override
    {
        auto sink = std::make_shared<SinkState<T>>();
        sink->deliver = [this, scope = std::weak_ptr<BuildScope>(this->scope)](AsyncValue<T> event) {
            if (auto current = scope.lock(); current && current->active)
                deliver(std::move(event));
        };
        m_syncPart = true;
        m_syncResult.reset();
        typename Stream<T>::Cancel cancel;
        try {
            Ref ref(this->scope);
            cancel = (*m_build)(ref).listen(StreamSink<T>(sink));
        } catch (...) {
            m_syncResult = this->failedValue(std::current_exception());
        }
        // Registered last, so it runs first when the build ends.
        this->scope->onDispose.push_back([sink, cancel] {
            sink->active = false;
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
template <typename Result, typename Value_, typename Node_>
struct RefBuildKind {
    using Value = Value_;
    using Node = Node_;
    using Build = std::function<Result(Ref&)>;
    template <typename Key>
    using FamilyBuild = std::function<Result(Ref&, const Key&)>;
    template <typename Key>
    static constexpr bool makesFromKey = false;
    template <typename Key>
    static Build bind(std::shared_ptr<const FamilyBuild<Key>> build, Key key)
    {
        return [build = std::move(build), key = std::move(key)](Ref& ref) { return (*build)(ref, key); };
    }
};

template <typename N, typename Value_, typename Node_>
struct NotifierBuildKind {
    using Value = Value_;
    using Node = Node_;
    using Build = std::function<std::shared_ptr<N>()>;
    template <typename Key>
    using FamilyBuild = std::function<std::shared_ptr<N>(const Key&)>;
    template <typename Key>
    static constexpr bool makesFromKey = std::constructible_from<N, const Key&>;
    template <typename Key>
    static FamilyBuild<Key> fromKey()
    {
        return [](const Key& key) { return std::make_shared<N>(key); };
    }
    template <typename Key>
    static Build bind(std::shared_ptr<const FamilyBuild<Key>> build, Key key)
    {
        return [build = std::move(build), key = std::move(key)] { return (*build)(key); };
    }
};

template <typename T>
using ComputedKind = RefBuildKind<T, T, ComputedNode<T>>;
template <typename T>
using FutureKind = RefBuildKind<QCoro::Task<T>, AsyncValue<T>, FutureNode<T>>;
template <typename T>
using StreamKind = RefBuildKind<Stream<T>, AsyncValue<T>, StreamNode<T>>;
template <typename N>
using NotifierKind = NotifierBuildKind<N, typename N::State, NotifierNode<N>>;
template <typename N>
using AsyncNotifierKind = NotifierBuildKind<N, AsyncValue<typename N::Value>, AsyncNotifierNode<N>>;

template <typename Handle, typename F>
auto selectionOf(Handle handle, F selector)
{
    using V = typename Handle::Value;
    using S = std::decay_t<std::invoke_result_t<F&, const V&>>;
    return Selection<V, S>([handle = std::move(handle)](StateGraph& graph) -> ValueNode<V>* { return handle.nodeIn(graph); },
                           [selector = std::move(selector)](const V& value) -> S { return std::invoke(selector, value); });
}

// One declared holder. Declarations are identities: they cannot be copied.
template <typename Kind>
class HolderDecl {
public:
    using Value = typename Kind::Value;
    using Build = typename Kind::Build;

    HolderDecl(const char* name, Build build, Lifetime lifetime = Lifetime::keepAlive)
        : m_name(name), m_build(std::make_shared<const Build>(std::move(build))), m_lifetime(lifetime)
    {
    }
    HolderDecl(const HolderDecl&) = delete;
    HolderDecl& operator=(const HolderDecl&) = delete;

    QString name() const { return QString::fromUtf8(m_name); }
    Lifetime lifetime() const { return m_lifetime; }

    // For tests and demo mode: this holder builds with `build` in the container given it.
    Override overrideWith(Build build) const
    {
        return Override(this, std::make_shared<const Build>(std::move(build)), name());
    }

    template <typename F>
    auto select(F selector) const
    {
        return selectionOf(Handle{this}, std::move(selector));
    }

    typename Kind::Node* nodeIn(StateGraph& graph) const
    {
        return graph.template nodeFor<typename Kind::Node>(this, [&](const std::shared_ptr<const void>& replacement) {
            auto build = replacement ? std::static_pointer_cast<const Build>(replacement) : m_build;
            return std::make_shared<typename Kind::Node>(graph, name(), m_lifetime, std::move(build));
        });
    }
    NodeBase* existingIn(StateGraph& graph) const { return graph.existing(this); }
    void invalidateIn(StateGraph& graph) const
    {
        if (auto* node = existingIn(graph))
            graph.invalidate(*node);
    }

private:
    struct Handle {
        using Value = typename Kind::Value;
        const HolderDecl* decl;
        typename Kind::Node* nodeIn(StateGraph& graph) const { return decl->nodeIn(graph); }
    };

    const char* m_name;
    std::shared_ptr<const Build> m_build;
    Lifetime m_lifetime;
};

} // namespace detail

// A value computed from other holders; rebuilt when a watched holder changes.
template <typename T>
class ComputedHolder : public detail::HolderDecl<detail::ComputedKind<T>> {
public:
    using Kind = detail::ComputedKind<T>;
    using detail::HolderDecl<Kind>::HolderDecl;

    Override overrideWithValue(T value) const
    {
        return this->overrideWith([value = std::move(value)](Ref&) { return value; });
    }
};

// A holder whose state belongs to a notifier object of class N (derived from Notifier<S>).
template <typename N>
class NotifierHolder : public detail::HolderDecl<detail::NotifierKind<N>> {
public:
    using Kind = detail::NotifierKind<N>;
    using Base = detail::HolderDecl<Kind>;

    explicit NotifierHolder(const char* name, Lifetime lifetime = Lifetime::keepAlive)
        : Base(name, [] { return std::make_shared<N>(); }, lifetime)
    {
    }
    NotifierHolder(const char* name, typename Base::Build create, Lifetime lifetime = Lifetime::keepAlive)
        : Base(name, std::move(create), lifetime)
    {
    }
};

// A notifier holder over a plain value that starts at `initial`.
template <typename S>
class ValueHolder : public NotifierHolder<ValueNotifier<S>> {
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
template <typename N>
class AsyncNotifierHolder : public detail::HolderDecl<detail::AsyncNotifierKind<N>> {
public:
    using Kind = detail::AsyncNotifierKind<N>;
    using Base = detail::HolderDecl<Kind>;

    explicit AsyncNotifierHolder(const char* name, Lifetime lifetime = Lifetime::keepAlive)
        : Base(name, [] { return std::make_shared<N>(); }, lifetime)
    {
    }
    AsyncNotifierHolder(const char* name, typename Base::Build create, Lifetime lifetime = Lifetime::keepAlive)
        : Base(name, std::move(create), lifetime)
    {
    }
};

// An asynchronous value built by a coroutine.
template <typename T>
class FutureHolder : public detail::HolderDecl<detail::FutureKind<T>> {
public:
    using Kind = detail::FutureKind<T>;
    using detail::HolderDecl<Kind>::HolderDecl;

    Override overrideWithValue(T value) const
    {
        return this->overrideWith([value = std::move(value)](Ref&) { return detail::readyTask(value); });
    }
};

// An asynchronous value that follows a stream.
template <typename T>
class StreamHolder : public detail::HolderDecl<detail::StreamKind<T>> {
public:
    using Kind = detail::StreamKind<T>;
    using detail::HolderDecl<Kind>::HolderDecl;

    Override overrideWithValue(T value) const
    {
        return this->overrideWith([value = std::move(value)](Ref&) { return Stream<T>::single(value); });
    }
};

template <typename Key, typename Holder>
class FamilyMember;

// One member per key, each a holder of the kind `Holder` (its build also receives the key).
template <typename Key, typename Holder>
class Family {
public:
    using Kind = typename Holder::Kind;
    using Value = typename Kind::Value;
    using Build = typename Kind::template FamilyBuild<Key>;

    Family(const char* name, Build build, Lifetime lifetime = Lifetime::keepAlive)
        : m_name(name), m_build(std::make_shared<const Build>(std::move(build))), m_lifetime(lifetime)
    {
    }
    // Notifier families whose notifier is made from the key.
    explicit Family(const char* name, Lifetime lifetime = Lifetime::keepAlive)
        requires(Kind::template makesFromKey<Key>)
        : Family(name, Kind::template fromKey<Key>(), lifetime)
    {
    }
    Family(const Family&) = delete;
    Family& operator=(const Family&) = delete;

    FamilyMember<Key, Holder> operator()(Key key) const { return FamilyMember<Key, Holder>(*this, std::move(key)); }

    QString name() const { return QString::fromUtf8(m_name); }
    Override overrideWith(Build build) const
    {
        return Override(this, std::make_shared<const Build>(std::move(build)), name());
    }

    typename Kind::Node* memberIn(detail::StateGraph& graph, const Key& key) const
    {
        return graph.template memberFor<Key, typename Kind::Node>(
            this, key, [&](const std::shared_ptr<const void>& replacement) {
                auto build = replacement ? std::static_pointer_cast<const Build>(replacement) : m_build;
                auto bound = std::make_shared<const typename Kind::Build>(Kind::template bind<Key>(std::move(build), key));
                return std::make_shared<typename Kind::Node>(graph, name(), m_lifetime, std::move(bound));
            });
    }
    detail::NodeBase* existingMemberIn(detail::StateGraph& graph, const Key& key) const
    {
        return graph.template existingMember<Key>(this, key);
    }
    void invalidateIn(detail::StateGraph& graph) const { graph.invalidateFamily(this); }

private:
    const char* m_name;
    std::shared_ptr<const Build> m_build;
    Lifetime m_lifetime;
};

// A family with a key: used wherever a holder is.
template <typename Key, typename Holder>
class FamilyMember {
public:
    using Kind = typename Holder::Kind;
    using Value = typename Kind::Value;

    FamilyMember(const Family<Key, Holder>& family, Key key) : m_family(&family), m_key(std::move(key)) {}

    const Key& key() const { return m_key; }

    template <typename F>
    auto select(F selector) const
    {
        return detail::selectionOf(*this, std::move(selector));
    }

    typename Kind::Node* nodeIn(detail::StateGraph& graph) const { return m_family->memberIn(graph, m_key); }
    detail::NodeBase* existingIn(detail::StateGraph& graph) const { return m_family->existingMemberIn(graph, m_key); }
    void invalidateIn(detail::StateGraph& graph) const
    {
        if (auto* node = existingIn(graph))
            graph.invalidate(*node);
    }

private:
    const Family<Key, Holder>* m_family;
    Key m_key;
};

namespace detail {

// Reading through a holder, a family member or a selection.
template <typename H>
struct Source {
    using Value = typename H::Value;
    using NodeValue = Value;
    static auto* node(const H& holder, StateGraph& graph) { return holder.nodeIn(graph); }
    static const Value& project(const H&, const NodeValue& value) { return value; }
    static auto projector(const H&)
    {
        return [](const NodeValue& value) -> const NodeValue& { return value; };
    }
    static std::function<bool(const NodeValue&, const NodeValue&)> changed(const H&) { return {}; }
};

template <typename V, typename S>
struct Source<Selection<V, S>> {
    using Value = S;
    using NodeValue = V;
    static ValueNode<V>* node(const Selection<V, S>& selection, StateGraph& graph) { return selection.resolve(graph); }
    static S project(const Selection<V, S>& selection, const V& value) { return selection.selector()(value); }
    static auto projector(const Selection<V, S>& selection) { return selection.selector(); }
    static std::function<bool(const V&, const V&)> changed(const Selection<V, S>& selection)
    {
        return [select = selection.selector()](const V& previous, const V& next) {
            return !sameValue(select(previous), select(next));
        };
    }
};

template <typename V>
struct AsyncValueOf;
template <typename T>
struct AsyncValueOf<AsyncValue<T>> {
    using type = T;
};

template <typename H>
typename Source<H>::Value readFrom(StateGraph& graph, const H& holder)
{
    StateGraph::Batch batch(graph);
    auto* node = Source<H>::node(holder, graph);
    return Source<H>::project(holder, node->get());
}

template <typename H, typename F>
std::shared_ptr<SubscriptionBase> listenTo(StateGraph& graph, NodeBase* owner, const H& holder, F&& listener,
                                           bool fireImmediately)
{
    using Value = typename Source<H>::Value;
    using NodeValue = typename Source<H>::NodeValue;
    using Listener = std::decay_t<F>;
    static_assert(std::is_invocable_v<Listener&, const std::optional<Value>&, const Value&>
                      || std::is_invocable_v<Listener&, const Value&>,
                  "a listener takes (next) or (previous, next)");

    StateGraph::Batch batch(graph);
    auto* node = Source<H>::node(holder, graph);
    auto subscription = node->makeSubscription(owner, SubscriptionBase::Kind::listen);
    subscription->changed = Source<H>::changed(holder);
    subscription->listener = [project = Source<H>::projector(holder), listener = Listener(std::forward<F>(listener))](
                                 const NodeValue* previous, const NodeValue& next) mutable {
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
    if (fireImmediately) {
        if (auto current = node->current()) {
            graph.enqueue([subscription, current] {
                if (!subscription->closed)
                    subscription->listener(nullptr, *current);
            });
        }
    }
    return subscription;
}

template <typename H>
auto& notifierOf(StateGraph& graph, const H& holder)
{
    StateGraph::Batch batch(graph);
    auto* node = holder.nodeIn(graph);
    graph.ensureFresh(*node);
    return node->notifier();
}

template <typename H>
void invalidateIn(StateGraph& graph, const H& holder)
{
    StateGraph::Batch batch(graph);
    holder.invalidateIn(graph);
}

} // namespace detail

// The one app-wide container of holders. Tests create their own with a FakeScheduler.
class StateContainer {
public:
    explicit StateContainer(Scheduler& scheduler, std::vector<Override> overrides = {},
                            FailureObserver observer = {});
    ~StateContainer();
    StateContainer(const StateContainer&) = delete;
    StateContainer& operator=(const StateContainer&) = delete;

    // The current value (built first when needed); a failed computed or notifier build rethrows.
    template <typename H>
    auto read(const H& holder)
    {
        return detail::readFrom(m_graph, holder);
    }
    // listener(next) or listener(previous, next) on each change while the subscription lives.
    template <typename H, typename F>
    [[nodiscard]] Subscription listen(const H& holder, F&& listener, bool fireImmediately = false)
    {
        return Subscription(detail::listenTo(m_graph, nullptr, holder, std::forward<F>(listener), fireImmediately));
    }
    template <typename H>
    auto& notifier(const H& holder)
    {
        return detail::notifierOf(m_graph, holder);
    }
    // The next data value of an asynchronous holder; the holder stays alive while waited on.
    template <typename H>
    auto future(const H& holder)
    {
        detail::StateGraph::Batch batch(m_graph);
        return holder.nodeIn(m_graph)->next();
    }
    // A holder, a family member, or every member of a family: rebuilt at the next read (at once
    // when someone listens).
    template <typename H>
    void invalidate(const H& holder)
    {
        detail::invalidateIn(m_graph, holder);
    }
    // Whether the holder (or family member) is created in this container.
    template <typename H>
    bool exists(const H& holder)
    {
        return holder.existingIn(m_graph) != nullptr;
    }

    Scheduler& scheduler() const { return m_graph.scheduler(); }

    // Makes this container the one that view models created by `engine` use.
    void attach(QQmlEngine& engine);
    // The container attached to the QML engine of `object`, or null.
    static StateContainer* of(const QObject* object);
    // Destroyed with the container: view models hold a QPointer to it.
    QObject* lifeline() const { return m_lifeline.get(); }

private:
    friend class Ref;
    detail::StateGraph m_graph;
    std::unique_ptr<QObject> m_lifeline;
    std::vector<QPointer<QObject>> m_engineLinks;
};

template <typename H>
auto Ref::watch(const H& holder) const
{
    auto scope = activeScope();
    detail::StateGraph& graph = *scope->graph;
    detail::StateGraph::Batch batch(graph);
    using Source = detail::Source<H>;
    auto* node = Source::node(holder, graph);
    auto subscription = node->makeSubscription(scope->node, detail::SubscriptionBase::Kind::watch);
    subscription->changed = Source::changed(holder);
    graph.subscribe(subscription);
    return typename Source::Value(Source::project(holder, node->get()));
}

template <typename H>
auto Ref::read(const H& holder) const
{
    return detail::readFrom(*activeScope()->graph, holder);
}

template <typename H, typename F>
void Ref::listen(const H& holder, F&& listener, bool fireImmediately) const
{
    auto scope = activeScope();
    detail::listenTo(*scope->graph, scope->node, holder, std::forward<F>(listener), fireImmediately);
}

template <typename H>
auto& Ref::notifier(const H& holder) const
{
    return detail::notifierOf(*activeScope()->graph, holder);
}

template <typename H>
auto Ref::future(const H& holder) const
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
        return !(previous.isLoading() && !next.isLoading());
    };
    graph.subscribe(subscription);
    return node->next();
}

template <typename H>
void Ref::invalidate(const H& holder) const
{
    detail::invalidateIn(*activeScope()->graph, holder);
}

template <typename T>
AsyncValue<T> AsyncNotifier<T>::state() const
{
    auto* node = requireNode();
    detail::StateGraph::Batch batch(node->graph());
    return node->get();
}

template <typename T>
void AsyncNotifier<T>::setState(AsyncValue<T> next)
{
    requireNode()->setExplicit(std::move(next));
}

} // namespace ostrel
