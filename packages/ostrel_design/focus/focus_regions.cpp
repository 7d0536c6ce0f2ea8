// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "focus/focus_regions.h"

#include <QQuickWindow>

#include <algorithm>

namespace ostrel {

// Holds the named focus regions, the rules for moving between them, and the tests for whether an
// item can take focus. Controls register under a region name, optionally as a prioritised entry
// point, and the registry keeps a per-region list alongside a node-to-region map that must agree.
// Lookups that pick a target prune first, so hidden, disabled or destroyed nodes drop out and have
// to register again to return.
QString focusDirectionName(FocusDirection direction)
{
    switch (direction) {
    case FocusDirection::up:
        return QStringLiteral("up");
    case FocusDirection::right:
        return QStringLiteral("right");
    case FocusDirection::down:
        return QStringLiteral("down");
    case FocusDirection::left:
        return QStringLiteral("left");
    }
    return {};
}

QString regionNavigationStrategyText(RegionNavigationStrategy strategy)
{
    switch (strategy) {
    case RegionNavigationStrategy::geometric:
        return QStringLiteral("RegionNavigationStrategy.geometric");
    case RegionNavigationStrategy::fixedEntry:
        return QStringLiteral("RegionNavigationStrategy.fixedEntry");
    case RegionNavigationStrategy::memory:
        return QStringLiteral("RegionNavigationStrategy.memory");
    }
    return {};
}

const QList<QString>& focus_region::fixedRegions()
{
    // pruneFocusRegions also goes through this list to drop nodes that lost their window, so a
    // region missing here skips that step.
    static const QList<QString> names{rail(), page(), overlay(), playerControls(), keyboard(), searchResults()};
    return names;
}

QString RegionNavigationRule::toString() const
{
    return QStringLiteral("RegionNavigationRule(%1 → %2, %3, %4)")
        .arg(from, to, focusDirectionName(direction), regionNavigationStrategyText(strategy));
}

const RegionNavigationRule* RegionNavigationConfig::ruleFor(const QString& from, FocusDirection direction) const
{
    // The first match wins. With the tv rules, rail and right gives the rule to page, while rail
    // and up gives null.
    for (const auto& rule : rules) {
        if (rule.from == from && rule.direction == direction)
            return &rule;
    }
    return nullptr;
}

const RegionNavigationConfig& RegionNavigationConfig::tv()
{
    using S = RegionNavigationStrategy;
    using D = FocusDirection;
    // The overlay leads back to itself in all four directions, so no rule here leads out of it.
    // The player controls have rules for up and down only; left and right find none.
    static const RegionNavigationConfig config{
        true,
        {
            {focus_region::rail(), focus_region::page(), D::right, S::memory},
            {focus_region::page(), focus_region::rail(), D::left, S::fixedEntry},
            {focus_region::overlay(), focus_region::overlay(), D::left, S::fixedEntry},
            {focus_region::overlay(), focus_region::overlay(), D::right, S::fixedEntry},
            {focus_region::overlay(), focus_region::overlay(), D::up, S::fixedEntry},
            {focus_region::overlay(), focus_region::overlay(), D::down, S::fixedEntry},
            {focus_region::playerControls(), focus_region::playerControls(), D::up, S::memory},
            {focus_region::playerControls(), focus_region::playerControls(), D::down, S::memory},
        },
        S::geometric};
    return config;
}

const RegionNavigationConfig& RegionNavigationConfig::disabled()
{
    static const RegionNavigationConfig config{false, {}, RegionNavigationStrategy::geometric};
    return config;
}

QString RegionEntryPoint::toString() const
{
    return QStringLiteral("RegionEntryPoint(%1, priority: %2, label: %3)")
        .arg(region)
        .arg(priority)
        .arg(label.isNull() ? QStringLiteral("null") : label);
}

// Qt reports both flags with the ancestors included, so a control on a hidden or disabled parent
// fails. A window is not required; isFocusUsable adds that.
bool canTakeFocus(const QQuickItem* node) { return node && node->isVisible() && node->isEnabled(); }

bool isFocusUsable(const QQuickItem* node) { return canTakeFocus(node) && node->window() != nullptr; }

bool isHeldByCoveredPage(const QQuickItem* node)
{
    if (!node || !node->window())
        return false;
    // Starts at the node itself and climbs the visual parents. An item without the property yields
    // an invalid variant, which reads as false. FocusEntry::isValid relies on this to keep hidden
    // controls of a covered page in the history.
    for (const QQuickItem* item = node; item; item = item->parentItem()) {
        if (item->property("coveredPage").toBool())
            return true;
    }
    return false;
}

bool focusIfUsable(QQuickItem* node, Qt::FocusReason reason)
{
    if (!isFocusUsable(node))
        return false;
    node->forceActiveFocus(reason);
    // True means focus was requested, not that the node ended up with it.
    return true;
}

std::optional<QRectF> focusRect(const QQuickItem* node)
{
    if (!node || !node->window())
        return std::nullopt;
    // Only an item empty in both directions is refused; one of 200 by 0 still gives a rectangle.
    // The result is in scene coordinates, so items under different parents can be compared.
    if (node->width() <= 0 && node->height() <= 0)
        return std::nullopt;
    return node->mapRectToScene(QRectF(0, 0, node->width(), node->height()));
}

FocusRegionRegistry::FocusRegionRegistry(RegionNavigationConfig config, QObject* parent)
    : QObject(parent)
    , m_config(std::move(config))
{
}

// The result points into m_regions, so use it before a region is added or the registry is cleared.
FocusRegionRegistry::Region* FocusRegionRegistry::find(const QString& name)
{
    for (auto& region : m_regions) {
        if (region.name == name)
            return &region;
    }
    return nullptr;
}

const FocusRegionRegistry::Region* FocusRegionRegistry::find(const QString& name) const
{
    return const_cast<FocusRegionRegistry*>(this)->find(name);
}

void FocusRegionRegistry::registerFocusNode(const QString& region, QQuickItem* node, const QString& label, int priority,
                                            bool entryPoint)
{
    if (!node)
        return;
    // A node is in at most one region.
    auto existing = m_regionOf.constFind(node);
    // Registering again in the same region keeps the node's place in the member list; only a
    // change of region removes it first.
    if (existing != m_regionOf.cend() && existing->region != region)
        unregisterFocusNode(node);
    Region* target = find(region);
    if (!target) {
        // A region comes into being with its first node and stays when its last one leaves.
        m_regions.push_back(Region{region, {}, {}});
        target = &m_regions.back();
    }
    const bool member = std::any_of(target->members.begin(), target->members.end(),
                                    [node](const QPointer<QQuickItem>& held) { return held == node; });
    if (!member)
        target->members.emplace_back(node);
    m_regionOf.insert(node, Mapping{node, region});
    // Earlier entries of the same node are not looked for, so a caller registering it again
    // unregisters it first, as FocusItemCore does.
    if (entryPoint) {
        RegionEntryPoint point{region, node, priority, label};
        // Highest priority first; equal priorities keep registration order.
        auto at = std::upper_bound(target->entries.begin(), target->entries.end(), priority,
                                   [](int value, const RegionEntryPoint& held) { return value > held.priority; });
        target->entries.insert(at, point);
    }
}

void FocusRegionRegistry::unregisterFocusNode(QQuickItem* node)
{
    auto mapping = m_regionOf.find(node);
    if (mapping == m_regionOf.end())
        return;
    // Copied because erasing the mapping invalidates the iterator that holds the name.
    const QString region = mapping->region;
    m_regionOf.erase(mapping);
    if (Region* held = find(region)) {
        std::erase_if(held->members, [node](const QPointer<QQuickItem>& member) { return member == node; });
        held->entries.removeIf([node](const RegionEntryPoint& point) { return point.node == node; });
    }
}

void FocusRegionRegistry::pruneFocusRegions()
{
    for (auto& region : m_regions) {
        // Destroyed nodes have become null pointers, which canTakeFocus refuses, so they go as
        // well.
        std::erase_if(region.members, [](const QPointer<QQuickItem>& member) { return !canTakeFocus(member); });
        region.entries.removeIf([](const RegionEntryPoint& point) { return !canTakeFocus(point.node); });
    }
    m_regionOf.removeIf(
        [](const QHash<const QQuickItem*, Mapping>::iterator& it) { return !canTakeFocus(it.value().node); });
    // Nodes that can still take focus but left their window.
    for (const QString& name : focus_region::fixedRegions()) {
        Region* region = find(name);
        if (!region)
            continue;
        // Collected first, because unregisterFocusNode erases from the very list being walked.
        QList<QQuickItem*> detached;
        for (const auto& member : region->members) {
            if (!isFocusUsable(member))
                detached.append(member.data());
        }
        for (QQuickItem* node : detached)
            unregisterFocusNode(node);
    }
}

QString FocusRegionRegistry::regionOfNode(const QQuickItem* node) const
{
    auto mapping = m_regionOf.constFind(node);
    // The map is keyed by plain address, and a new item may get the address of a destroyed one.
    // The guarded pointer is null then, so the old region is not reported for it.
    if (mapping == m_regionOf.cend() || !mapping->node)
        return {};
    return mapping->region;
}

QList<QQuickItem*> FocusRegionRegistry::regionMembers(const QString& region)
{
    // Drops unusable nodes from all regions, not just this one, so a query changes the registry.
    pruneFocusRegions();
    QList<QQuickItem*> members;
    if (const Region* held = find(region)) {
        members.reserve(qsizetype(held->members.size()));
        for (const auto& member : held->members) {
            if (isFocusUsable(member))
                members.append(member.data());
        }
    }
    return members;
}

QQuickItem* FocusRegionRegistry::regionEntryNode(const QString& region)
{
    pruneFocusRegions();
    const Region* held = find(region);
    if (!held)
        return nullptr;
    QQuickItem* candidate = nullptr;
    // Entries are sorted by priority, so the first usable one is the best; without any, the
    // earliest registered member stands in.
    for (const auto& point : held->entries) {
        if (canTakeFocus(point.node)) {
            candidate = point.node;
            break;
        }
    }
    if (!candidate) {
        for (const auto& member : held->members) {
            if (canTakeFocus(member)) {
                candidate = member;
                break;
            }
        }
    }
    // Outside the fixed regions pruning leaves windowless nodes in place, so the candidate may
    // have no window. The first member that has one is then returned, or null.
    if (isFocusUsable(candidate))
        return candidate;
    const auto members = regionMembers(region);
    return members.isEmpty() ? nullptr : members.first();
}

void FocusRegionRegistry::clear()
{
    m_regions.clear();
    m_regionOf.clear();
}

// Unlike regionMembers this does not prune, so callers must test each pointer, as handOffFocus
// does. The reference follows later changes to the registry; an unknown region gives a shared
// empty list.
const std::vector<QPointer<QQuickItem>>& FocusRegionRegistry::membersOf(const QString& region) const
{
    static const std::vector<QPointer<QQuickItem>> none;
    const Region* held = find(region);
    return held ? held->members : none;
}

const QList<RegionEntryPoint>& FocusRegionRegistry::entryPointsOf(const QString& region) const
{
    static const QList<RegionEntryPoint> none;
    const Region* held = find(region);
    return held ? held->entries : none;
}

QList<QString> FocusRegionRegistry::regionNames() const
{
    QList<QString> names;
    // Regions whose nodes have all left are still listed, in order of first registration.
    for (const auto& region : m_regions)
        names.append(region.name);
    return names;
}

} // namespace ostrel
