// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "state/state_graph.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QStringList>

#include <algorithm>
#include <set>
#include <unordered_set>

namespace ostrel::detail {

namespace {

// Keeps holders up to date with marks pushed down and values pulled up. A change marks its holder
// dirty and everything that watches it, directly or not, as to be checked; ensureFresh later walks
// back up and rebuilds just what needs it. Each subscription made by a build is shared between the
// target's subscriber list and the scope of that build, so ending a build can undo its
// dependencies. Flush runs queued work first, then refreshes holders that someone listens to, and
// leaves releases to a timer on a later turn.
Q_LOGGING_CATEGORY(lcState, "ostrel.state")

void runGuarded(const std::function<void()>& callback, const char* what)
{
    // Exceptions end here, so one failing callback does not stop the others and callers such as
    // rebuild and flush still reset their flags afterwards.
    try {
        callback();
    } catch (const std::exception& e) {
        qCWarning(lcState).noquote() << what << "failed:" << e.what();
    } catch (...) {
        qCWarning(lcState).noquote() << what << "failed";
    }
}

// A retired subscription belongs to a build that was superseded. It still counts as a listener
// until it is closed, but it no longer carries marks or takes part in the cycle check.
bool isLiveWatch(const SubscriptionBase& subscription)
{
    return subscription.kind == SubscriptionBase::Kind::watch && !subscription.closed && !subscription.retired;
}

} // namespace

BuildScope::BuildScope(NodeBase& node)
    : node(&node)
    , graph(&node.graph())
{
}

NodeBase::NodeBase(StateGraph& graph, QString name, Lifetime lifetime)
    : m_graph(&graph)
    , m_name(std::move(name))
    , m_lifetime(lifetime)
{
}

StateGraph::StateGraph(StateContainer& container, Scheduler& scheduler, std::vector<Override> overrides,
                       FailureObserver observer)
    : m_container(&container)
    , m_scheduler(scheduler)
    , m_observer(std::move(observer))
{
    // Overrides are keyed by the holder's address. Only m_build is moved out, so the name is still
    // there for the error.
    for (auto& replacement : overrides) {
        if (!m_overrides.emplace(replacement.m_target, std::move(replacement.m_build)).second)
            throw std::invalid_argument(("holder overridden twice: " + replacement.m_name).toStdString());
    }
}

StateGraph::~StateGraph()
{
    // From here on no release is scheduled, no cancel callback runs, and coroutines to be resumed
    // are collected for the end.
    m_destroying = true;
    m_releaseTimer.cancel();

    // These references keep each node in memory until all are disposed, so the raw pointers below
    // stay valid.
    std::vector<std::shared_ptr<NodeBase>> all;
    for (const auto& [holder, node] : m_nodes)
        all.push_back(node);
    for (const auto& [family, store] : m_families)
        store->collect(all);

    // Dependents go before what they depend on; among free nodes the newest goes first.
    auto newestFirst = [](const NodeBase* a, const NodeBase* b) { return a->sequence > b->sequence; };
    std::set<NodeBase*, decltype(newestFirst)> ready(newestFirst);
    // If C watches B and B watches A, only C starts out ready. Disposing C brings B's count to
    // zero, and disposing B then does the same for A.
    for (const auto& node : all) {
        if (node->nodeDependents == 0)
            ready.insert(node.get());
    }
    while (!ready.empty()) {
        NodeBase* node = *ready.begin();
        ready.erase(ready.begin());
        // Collected before the disposal, which takes the scope away and closes its subscriptions.
        std::vector<NodeBase*> targets;
        if (node->scope) {
            for (const auto& subscription : node->scope->subscriptions) {
                if (!subscription->closed)
                    targets.push_back(subscription->target);
            }
        }
        dispose(*node);
        for (NodeBase* target : targets) {
            if (!target->disposed && target->nodeDependents == 0)
                ready.insert(target);
        }
    }
    // The cycle check covers watches only, so a ring that includes a listen can keep its counts
    // above zero and never become ready.
    for (const auto& node : all) {
        if (!node->disposed)
            dispose(*node);
    }

    m_queue.clear();
    m_refresh.clear();
    m_releaseCandidates.clear();
    m_nodes.clear();
    m_families.clear();
    all.clear();
    // Waits still pending learn that their holder is gone; nothing of the container is touched
    // by then.
    for (auto handle : std::exchange(m_lateResumes, {}))
        handle.resume();
}

NodeBase* StateGraph::existing(const void* holder) const
{
    auto found = m_nodes.find(holder);
    return found == m_nodes.end() ? nullptr : found->second.get();
}

// Returns null when the holder has no override. The build is stored without its type, so the
// caller must know which type belongs to the holder.
std::shared_ptr<const void> StateGraph::replacementFor(const void* holder) const
{
    auto found = m_overrides.find(holder);
    return found == m_overrides.end() ? nullptr : found->second;
}

void StateGraph::requireAlive() const
{
    if (m_destroying)
        throw DisposedHolderError("holder read while its container is being destroyed");
}

// A holder created by a plain read has no listener that could leave later, so it becomes a
// candidate for release right away.
void StateGraph::created(NodeBase& node)
{
    node.sequence = ++m_sequence;
    scheduleReleaseIfUnused(node);
}

void StateGraph::ensureFresh(NodeBase& node)
{
    // A node that is still building was reached again through its own dependencies; going on would
    // recurse without end.
    if (node.building)
        throw DependencyCycleError(("dependency cycle between holders: " + cyclePath(node)).toStdString());
    if (node.disposed)
        throw DisposedHolderError(("holder used after it was released: " + node.name()).toStdString());
    // The check mark says that something further up may have changed. Each watched holder is
    // refreshed first, which can mark this node dirty; if none does, the node turns clean without
    // a rebuild.
    if (node.built && node.freshness == NodeBase::Freshness::check) {
        // A copy, because refreshing a target runs builds and callbacks that may add subscriptions
        // to this scope.
        const auto subscriptions = node.scope->subscriptions;
        for (const auto& subscription : subscriptions) {
            if (!isLiveWatch(*subscription))
                continue;
            ensureFresh(*subscription->target);
            // Stopping here spares the remaining targets a refresh, since the new build may not
            // watch them any more.
            if (node.freshness == NodeBase::Freshness::dirty)
                break;
        }
        if (node.freshness == NodeBase::Freshness::check)
            node.freshness = NodeBase::Freshness::clean;
    }
    if (!node.built || node.freshness == NodeBase::Freshness::dirty)
        rebuild(node);
}

void StateGraph::rebuild(NodeBase& node)
{
    Batch batch(*this);
    auto keep = node.shared_from_this();
    std::shared_ptr<BuildScope> old = std::move(node.scope);
    if (old)
        retire(*old);
    // The new scope must be in place before the build runs, because subscribe adds the build's
    // dependencies to it.
    node.scope = std::make_shared<BuildScope>(node);
    // Set before the build rather than after it, so a mark that arrives while building is not
    // wiped out.
    node.freshness = NodeBase::Freshness::clean;
    node.building = true;
    m_buildStack.push_back(&node);
    runGuarded([&] { node.runBuild(); }, "build");
    m_buildStack.pop_back();
    node.building = false;
    // Set after a failed build too, so a failing holder is not built again on each read but only
    // once it is marked dirty.
    node.built = true;
    // The old build's subscriptions go only now, so that what both builds watch never sees its
    // last listener leave in between.
    if (old) {
        for (const auto& subscription : old->subscriptions)
            unsubscribe(*subscription);
    }
    // releaseUnused discards candidates that are building, so an unused node has to be offered
    // again here.
    scheduleReleaseIfUnused(node);
}

void StateGraph::retire(BuildScope& scope)
{
    // Cleared before the callbacks run, so a dispose callback that uses its Ref gets
    // DisposedHolderError, which is logged.
    scope.active = false;
    for (const auto& subscription : scope.subscriptions)
        subscription->retired = true;
    auto callbacks = std::move(scope.onDispose);
    scope.onDispose.clear();
    for (auto callback = callbacks.rbegin(); callback != callbacks.rend(); ++callback)
        runGuarded(*callback, "dispose callback");
    // No release is scheduled for these links. During a rebuild the new build may open links of
    // its own, and rebuild checks for release at its end.
    for (const auto& link : scope.links) {
        if (*link) {
            *link = false;
            --scope.node->keepAliveLinks;
        }
    }
    scope.onCancel.clear();
    scope.onResume.clear();
}

void StateGraph::dispose(NodeBase& node)
{
    auto keep = node.shared_from_this();
    node.disposed = true;
    std::shared_ptr<BuildScope> scope = std::move(node.scope);
    if (scope)
        retire(*scope);
    node.release();
    if (scope) {
        for (const auto& subscription : scope->subscriptions)
            unsubscribe(*subscription);
    }
    // The remaining subscribers are only marked closed, without cancel callbacks. A later
    // unsubscribe returns early on them, so the counters are reset by hand below.
    for (const auto& subscription : std::exchange(node.subscribers, {}))
        subscription->closed = true;
    node.listeners = 0;
    node.nodeDependents = 0;
    node.listenSubscriptions = 0;
}

void StateGraph::invalidate(NodeBase& node)
{
    Batch batch(*this);
    // A node that was not built yet needs no mark, since its first read builds it anyway.
    if (node.built)
        markDirty(node);
}

void StateGraph::invalidateFamily(const void* family)
{
    Batch batch(*this);
    auto found = m_families.find(family);
    if (found == m_families.end())
        return;
    std::vector<std::shared_ptr<NodeBase>> members;
    found->second->collect(members);
    for (const auto& member : members)
        invalidate(*member);
}

void StateGraph::markDirty(NodeBase& node)
{
    if (node.disposed)
        return;
    // When the node had already left the clean state, its dependents were marked at that time.
    const bool wasClean = node.freshness == NodeBase::Freshness::clean;
    node.freshness = NodeBase::Freshness::dirty;
    if (wasClean)
        markDependentsToCheck(node);
    // Holders without a listen subscription wait for the next read. Being queued twice does no
    // harm, as flush skips a node that is clean by then.
    if (node.listenSubscriptions > 0)
        m_refresh.push_back(node.weak_from_this());
}

// If B and C watch A, and D watches both, marking A sets B, C and D to check. D is reached through
// B first and skipped through C, so shared dependents are walked once.
void StateGraph::markDependentsToCheck(NodeBase& node)
{
    for (const auto& subscription : node.subscribers) {
        if (!isLiveWatch(*subscription))
            continue;
        NodeBase& dependent = *subscription->owner;
        if (dependent.freshness != NodeBase::Freshness::clean)
            continue;
        dependent.freshness = NodeBase::Freshness::check;
        if (dependent.listenSubscriptions > 0)
            m_refresh.push_back(dependent.weak_from_this());
        markDependentsToCheck(dependent);
    }
}

void StateGraph::subscribe(const std::shared_ptr<SubscriptionBase>& subscription)
{
    NodeBase& target = *subscription->target;
    NodeBase* owner = subscription->owner;
    // Checked before any counter changes, so a refused watch leaves both nodes as they were. If B
    // already watches A and A now watches B, the path from B leads to A and the message reads "A
    // -> B -> A".
    if (owner && subscription->kind == SubscriptionBase::Kind::watch) {
        std::vector<NodeBase*> path;
        if (reaches(target, *owner, path)) {
            QString text = owner->name();
            for (const NodeBase* step : path)
                text += " -> " + step->name();
            throw DependencyCycleError(("dependency cycle between holders: " + text).toStdString());
        }
    }
    target.subscribers.push_back(subscription);
    ++target.listeners;
    if (owner) {
        ++target.nodeDependents;
        owner->scope->subscriptions.push_back(subscription);
    }
    if (subscription->kind == SubscriptionBase::Kind::listen)
        ++target.listenSubscriptions;
    // The cancelled flag is set when the last listener leaves, so the very first listener does not
    // trigger the resume callbacks.
    if (target.listeners == 1 && target.cancelled) {
        target.cancelled = false;
        if (target.scope) {
            // Copied, because a callback may register another one and so reallocate the list being
            // walked.
            const auto callbacks = target.scope->onResume;
            for (const auto& callback : callbacks)
                runGuarded(callback, "resume callback");
        }
    }
}

// The erase drops the target's reference to the subscription, so the caller must hold one of its
// own for the whole call.
void StateGraph::unsubscribe(SubscriptionBase& subscription)
{
    if (subscription.closed)
        return;
    // Set before the cancel callbacks run, so a nested call for the same subscription cannot count
    // down twice.
    subscription.closed = true;
    NodeBase& target = *subscription.target;
    auto& list = target.subscribers;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& item) { return item.get() == &subscription; }),
               list.end());
    --target.listeners;
    if (subscription.owner)
        --target.nodeDependents;
    if (subscription.kind == SubscriptionBase::Kind::listen)
        --target.listenSubscriptions;
    if (target.listeners == 0 && !m_destroying && !target.disposed) {
        target.cancelled = true;
        if (target.scope) {
            const auto callbacks = target.scope->onCancel;
            for (const auto& callback : callbacks)
                runGuarded(callback, "cancel callback");
        }
        // Comes after the callbacks, since one of them may open a keep-alive link that rules out
        // the release.
        scheduleReleaseIfUnused(target);
    }
}

// Searches depth first along live watches. On success path holds the route from the first node to
// the last; dead ends are popped again, so it is empty on failure. The visited set keeps a
// dependency shared by several holders from being walked more than once.
bool StateGraph::reaches(NodeBase& from, NodeBase& to, std::vector<NodeBase*>& path) const
{
    std::unordered_set<const NodeBase*> visited;
    std::function<bool(NodeBase&)> walk = [&](NodeBase& node) {
        path.push_back(&node);
        if (&node == &to)
            return true;
        if (visited.insert(&node).second && node.scope) {
            for (const auto& subscription : node.scope->subscriptions) {
                if (isLiveWatch(*subscription) && walk(*subscription->target))
                    return true;
            }
        }
        path.pop_back();
        return false;
    };
    return walk(from);
}

// With A, B and C on the build stack and B read again, the result is "B -> C -> B"; A only led to
// the cycle and is left out.
QString StateGraph::cyclePath(const NodeBase& node) const
{
    auto start = std::find(m_buildStack.begin(), m_buildStack.end(), &node);
    QStringList names;
    for (auto step = start; step != m_buildStack.end(); ++step)
        names << (*step)->name();
    names << node.name();
    return names.join(" -> ");
}

void StateGraph::keepAliveLinkClosed(NodeBase& node)
{
    Batch batch(*this);
    --node.keepAliveLinks;
    scheduleReleaseIfUnused(node);
}

void StateGraph::waiterDone(NodeBase& node)
{
    --node.waiters;
    scheduleReleaseIfUnused(node);
}

bool StateGraph::unused(const NodeBase& node) const
{
    return node.lifetime() == Lifetime::autoDispose && !node.disposed && node.listeners == 0 &&
           node.keepAliveLinks == 0 && node.waiters == 0;
}

void StateGraph::scheduleReleaseIfUnused(NodeBase& node)
{
    if (m_destroying || !unused(node))
        return;
    // Released on a later turn (see flush), so that a listener that leaves and comes straight
    // back, or a read followed by a listen, does not rebuild the holder.
    m_releaseCandidates.push_back(node.weak_from_this());
}

void StateGraph::releaseUnused()
{
    Batch batch(*this);
    while (!m_releaseCandidates.empty()) {
        auto node = m_releaseCandidates.front().lock();
        m_releaseCandidates.pop_front();
        // Checked again because a listener, link or waiter may have arrived since the node was
        // listed.
        if (!node || !unused(*node) || node->building)
            continue;
        // Disposing a node unsubscribes it from what it watched, which can append those holders to
        // this same list. A chain that has become unused therefore goes within one run.
        dispose(*node);
        node->detach();
    }
}

void StateGraph::enqueue(std::function<void()> work)
{
    if (!m_destroying)
        m_queue.push_back(std::move(work));
}

void StateGraph::resume(std::coroutine_handle<> handle)
{
    // A waiting coroutine cannot simply be dropped like other queued work, or it would stay
    // suspended. The destructor resumes it once the nodes are gone.
    if (m_destroying)
        m_lateResumes.push_back(handle);
    else
        m_queue.push_back([handle] { handle.resume(); });
}

QString StateGraph::originOf(const NodeBase& node, const std::exception_ptr& error, bool* forwarded) const
{
    *forwarded = false;
    if (node.scope) {
        for (const auto& subscription : node.scope->subscriptions) {
            if (subscription->closed)
                continue;
            const NodeBase& dependency = *subscription->target;
            // Exception pointers compare equal only for the same exception object, so a match
            // means that the error came through this dependency. Its own origin is passed on,
            // which names the first holder that failed rather than the last one in the chain.
            if (dependency.failure() == error) {
                *forwarded = true;
                return dependency.failureWhere();
            }
        }
    }
    return node.name();
}

void StateGraph::reportFailure(const QString& where, std::exception_ptr error)
{
    if (!m_observer)
        return;
    // The observer is called from the queue and not from inside the failing build, with a copy of
    // the failure.
    enqueue([this, failure = HolderFailure{where, std::move(error)}] { m_observer(failure); });
}

void StateGraph::flush()
{
    // A nested call can return at once, because the outer loop goes on until both lists are empty.
    if (m_flushing || m_destroying)
        return;
    m_flushing = true;
    for (;;) {
        // The queue is emptied before each single refresh, so work caused by one refresh runs
        // before the next holder is rebuilt.
        if (!m_queue.empty()) {
            auto work = std::move(m_queue.front());
            m_queue.pop_front();
            runGuarded(work, "listener");
            continue;
        }
        if (!m_refresh.empty()) {
            auto node = m_refresh.front().lock();
            m_refresh.pop_front();
            // An entry may be out of date: the node was released, lost its listeners, or was
            // refreshed by a read in the meantime.
            if (node && !node->disposed && node->listenSubscriptions > 0 &&
                node->freshness != NodeBase::Freshness::clean)
                runGuarded([&] { ensureFresh(*node); }, "refresh");
            continue;
        }
        break;
    }
    // Candidates that are in use again are dropped first, so they do not start a timer for
    // nothing.
    std::erase_if(m_releaseCandidates, [this](const std::weak_ptr<NodeBase>& candidate) {
        auto node = candidate.lock();
        return !node || !unused(*node);
    });
    // A delay of zero still moves the release to a later turn. One running timer is enough, since
    // releaseUnused works through the whole list.
    if (!m_releaseCandidates.empty() && !m_releaseTimer.isActive())
        m_releaseTimer = m_scheduler.singleShot(Millis(0), [this] { releaseUnused(); });
    m_flushing = false;
}

} // namespace ostrel::detail
