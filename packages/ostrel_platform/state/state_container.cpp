// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "state/state_container.h"

#include <QQmlEngine>
#include <QVariant>

namespace ostrel {

namespace {

// Connects the handles that builds and screens hold to the state graph, and ties a container to a
// QML engine. A Ref call first passes activeScope, which throws once its build has ended, and then
// records callbacks or links in that build's scope, where the graph finds them. Closing a
// subscription passes through the graph, which updates the listener counts. An engine finds its
// container through a named child object that carries the container's address, so that object must
// go before the container does.
constexpr const char* kEngineLinkName = "ostrel.stateContainer";
constexpr const char* kContainerProperty = "container";

} // namespace

std::shared_ptr<detail::BuildScope> Ref::activeScope() const
{
    auto scope = m_scope.lock();
    // A retired scope can still be held by someone, so a successful lock does not prove that the
    // build is current.
    if (!scope || !scope->active)
        throw DisposedHolderError("reference used after its build was superseded or its holder released");
    return scope;
}

void Ref::onDispose(std::function<void()> callback) const { activeScope()->onDispose.push_back(std::move(callback)); }

void Ref::onCancel(std::function<void()> callback) const { activeScope()->onCancel.push_back(std::move(callback)); }

void Ref::onResume(std::function<void()> callback) const { activeScope()->onResume.push_back(std::move(callback)); }

KeepAliveLink Ref::keepAlive() const
{
    auto scope = activeScope();
    auto open = std::make_shared<bool>(true);
    scope->links.push_back(open);
    ++scope->node->keepAliveLinks;
    return KeepAliveLink(scope, open);
}

Scheduler& Ref::scheduler() const { return activeScope()->graph->scheduler(); }

StateContainer& Ref::container() const { return activeScope()->graph->container(); }

void KeepAliveLink::close()
{
    // Copies of a link share one flag, so a second close through another copy does nothing.
    if (!m_open || !*m_open)
        return;
    *m_open = false;
    if (auto scope = m_scope.lock(); scope && scope->active)
        scope->graph->keepAliveLinkClosed(*scope->node);
}

void keepAliveFor(const Ref& ref, Millis duration)
{
    auto link = ref.keepAlive();
    auto timer = std::make_shared<TimerHandle>();
    Scheduler* scheduler = &ref.scheduler();
    // The scheduler is captured as a pointer because ref may have expired by the time the callback
    // runs. The three callbacks share one timer handle, so a returning listener cancels the timer
    // that the leaving one started.
    ref.onCancel([scheduler, link, timer, duration]() mutable {
        timer->cancel();
        *timer = scheduler->singleShot(duration, [link]() mutable { link.close(); });
    });
    ref.onResume([timer] { timer->cancel(); });
    ref.onDispose([timer] { timer->cancel(); });
}

void Subscription::close()
{
    // The member is emptied first, so a cancel callback that closes this handle again finds
    // nothing. The closed flag is read before target, since a released holder closes its
    // subscriptions and may be gone.
    auto subscription = std::move(m_subscription);
    if (!subscription || subscription->closed)
        return;
    detail::StateGraph& graph = subscription->target->graph();
    detail::StateGraph::Batch batch(graph);
    graph.unsubscribe(*subscription);
}

StateContainer::StateContainer(Scheduler& scheduler, std::vector<Override> overrides, FailureObserver observer,
                               ContainerServices services)
    : m_services(std::move(services))
    , m_graph(*this, scheduler, std::move(overrides), std::move(observer))
    , m_lifeline(std::make_unique<QObject>())
{
}

StateContainer::~StateContainer()
{
    // An engine destroyed earlier took its link along and left a null pointer here, which delete
    // ignores.
    for (const auto& link : m_engineLinks)
        delete link.data();
    m_engineLinks.clear();
    // The lifeline goes before the holders, so view models stop reading through this container.
    m_lifeline.reset();
}

void StateContainer::attach(QQmlEngine& engine)
{
    // With two links of the same name, the lookup in of could return the older container.
    if (auto* previous = engine.findChild<QObject*>(kEngineLinkName, Qt::FindDirectChildrenOnly))
        delete previous;
    auto* link = new QObject(&engine);
    link->setObjectName(kEngineLinkName);
    link->setProperty(kContainerProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    m_engineLinks.emplace_back(link);
}

StateContainer* StateContainer::of(const QObject* object)
{
    QQmlEngine* engine = object ? qmlEngine(object) : nullptr;
    if (!engine)
        return nullptr;
    auto* link = engine->findChild<QObject*>(kEngineLinkName, Qt::FindDirectChildrenOnly);
    if (!link)
        return nullptr;
    return reinterpret_cast<StateContainer*>(link->property(kContainerProperty).value<quintptr>());
}

} // namespace ostrel
