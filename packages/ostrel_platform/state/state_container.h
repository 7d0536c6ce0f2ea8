// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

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
//   // future: an asynchronous build; ref.future(h) waits for h's next data value. A build that
//   // is a coroutine is a named one, never a lambda (docs/architecture.md, coroutine rules)
//   QCoro::Task<AppSurface> loadAppSurface(Ref& ref)
//   {
//       const LocalSettings settings = co_await ref.future(appSettingsSource);
//       co_return settings.surface;
//   }
//   inline const FutureHolder<AppSurface> appSurfaceSource{"appSurface", loadAppSurface};
//
//   // asynchronous notifier: an asynchronous build plus operations
//   class AppSettingsNotifier : public AsyncNotifier<LocalSettings> {
//   public:
//       void replace(LocalSettings next) { setState(AsyncValue<LocalSettings>::data(std::move(next))); }
//   protected:
//       QCoro::Task<LocalSettings> build(Ref ref) override { co_return co_await loadSettings(ref); }
//   };
//   inline const AsyncNotifierHolder<AppSettingsNotifier> appSettingsSource{"appSettings"};
//
//   // stream: follows a Stream<T>, which is cancelled when the holder rebuilds or goes away
//   inline const StreamHolder<Connectivity> connectivitySource{"connectivity", [](Ref&) {
//       return connectivityStream();
//   }};
//
//   // family: one member per key; keys compare by value (give them == and <)
//   QCoro::Task<QStringList> loadAliases(Ref&, TitleAliasQuery query) { co_return co_await aliases(query); }
//   inline const FamilyHolder<TitleAliasQuery, FutureHolder<QStringList>> titleAliasesSource{"titleAliases",
//       loadAliases};
//   ... ref.watch(titleAliasesSource(TitleAliasQuery{id, kind}))
//
//   // released when nobody listens, two minutes after the last listener left
//   QCoro::Task<QList<LiveChannelEntry>> loadGroupChannels(Ref& ref)
//   {
//       keepAliveFor(ref, std::chrono::seconds(120));
//       co_return co_await loadChannels(ref);
//   }
//   inline const FutureHolder<QList<LiveChannelEntry>> groupChannelsSource{"groupChannels", loadGroupChannels,
//       Lifetime::autoDispose};
//
// Inside a build, `ref` offers watch, read, listen, notifier, future, invalidateState, onDispose,
// onCancel, onResume and keepAlive. A build that a newer build supersedes (or whose holder is
// released) is dropped: its result is ignored and its ref throws DisposedHolderError. Take
// family keys by value in asynchronous builds. Everything runs on the UI thread.
//
// The container (one for the app, made by the root; tests make their own):
//   StateContainer container(Scheduler::system());
//   StateContainer container(fakeScheduler, {appSettingsSource.overrideWith(...), demoSeedSource.overrideWithValue(7)},
//                            [](const HolderFailure& failure) { reportFailure(failure); });
//   StateContainer container(services.scheduler, {}, observer, ContainerServices::of(services));
//   ... inside a build: ref.services<AppServices>().preferences
//   container.read(h); container.listen(h, callback); container.notifier(h).replace(...);
//
// Screens reach holders through view models (state/view_model.h).

#include "state/container_services.h"
#include "state/family.h"
#include "state/holders.h"
#include "state/ref.h"
#include "state/state_graph.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QQmlEngine;

namespace ostrel {

// The one app-wide container of holders. Tests create their own with a FakeScheduler.
class StateContainer {
public:
    explicit StateContainer(Scheduler& scheduler, std::vector<Override> overrides = {}, FailureObserver observer = {},
                            ContainerServices services = {});
    ~StateContainer();
    StateContainer(const StateContainer&) = delete;
    StateContainer& operator=(const StateContainer&) = delete;

    // The current value (built first when needed); a failed computed or notifier build rethrows.
    template <typename H> auto read(const H& holder) { return detail::readFrom(m_graph, holder); }
    // listener(next) or listener(previous, next) on each change while the subscription lives.
    template <typename H, typename F>
    [[nodiscard]] Subscription listen(const H& holder, F&& listener, bool fireImmediately = false)
    {
        return Subscription(detail::listenTo(m_graph, nullptr, holder, std::forward<F>(listener), fireImmediately));
    }
    template <typename H> auto& notifier(const H& holder) { return detail::notifierOf(m_graph, holder); }
    // The next data value of an asynchronous holder; the holder stays alive while waited on.
    template <typename H> auto future(const H& holder)
    {
        detail::StateGraph::Batch batch(m_graph);
        return holder.nodeIn(m_graph)->next();
    }
    // A holder, a family member, or every member of a family: rebuilt at the next read (at once
    // when someone listens).
    template <typename H> void invalidateState(const H& holder) { detail::invalidateIn(m_graph, holder); }
    // Whether the holder (or family member) is created in this container.
    template <typename H> bool exists(const H& holder) { return holder.existingIn(m_graph) != nullptr; }

    Scheduler& scheduler() const { return m_graph.scheduler(); }
    // The services the container was made with; throws std::logic_error when it has none of T.
    template <typename T> T& services() const { return m_services.get<T>(); }
    const ContainerServices& allServices() const { return m_services; }

    // Makes this container the one that view models created by `engine` use.
    void attach(QQmlEngine& engine);
    // The container attached to the QML engine of `object`, or null.
    static StateContainer* of(const QObject* object);
    // Destroyed with the container: view models hold a QPointer to it.
    QObject* lifeline() const { return m_lifeline.get(); }

private:
    friend class Ref;
    ContainerServices m_services;
    detail::StateGraph m_graph;
    std::unique_ptr<QObject> m_lifeline;
    std::vector<QPointer<QObject>> m_engineLinks;
};

template <typename T> T& Ref::services() const { return container().services<T>(); }

} // namespace ostrel
