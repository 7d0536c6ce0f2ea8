// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Named focus regions of the TV surface: which focus nodes belong to which region, which of
// them are entry points, and the rules that carry a move from one region to another.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace ostrel {

// Index order matters: up, right, down, left.
enum class FocusDirection { up, right, down, left };

enum class RegionNavigationStrategy { geometric, fixedEntry, memory };

QString focusDirectionName(FocusDirection direction);
QString regionNavigationStrategyText(RegionNavigationStrategy strategy);

namespace focus_region {
inline QString rail() { return QStringLiteral("tv-rail"); }
inline QString page() { return QStringLiteral("tv-page"); }
inline QString overlay() { return QStringLiteral("tv-overlay"); }
inline QString playerControls() { return QStringLiteral("tv-player-controls"); }
inline QString keyboard() { return QStringLiteral("tv-keyboard"); }
inline QString searchResults() { return QStringLiteral("tv-search-results"); }
// The fixed set the detached-node sweep walks, in this order.
const QList<QString>& fixedRegions();
} // namespace focus_region

struct RegionNavigationRule {
    QString from;
    QString to;
    FocusDirection direction = FocusDirection::up;
    RegionNavigationStrategy strategy = RegionNavigationStrategy::geometric;

    QString toString() const;
    bool operator==(const RegionNavigationRule&) const = default;
};

struct RegionNavigationConfig {
    bool enabled = false;
    QList<RegionNavigationRule> rules;
    RegionNavigationStrategy defaultStrategy = RegionNavigationStrategy::geometric;

    // The first rule leaving `from` in `direction`, or none.
    const RegionNavigationRule* ruleFor(const QString& from, FocusDirection direction) const;
    bool operator==(const RegionNavigationConfig&) const = default;

    static const RegionNavigationConfig& tv();
    static const RegionNavigationConfig& disabled();
};

struct RegionEntryPoint {
    QString region;
    QPointer<QQuickItem> node;
    int priority = 0;
    QString label;

    QString toString() const;
};

// A node can take focus while it is alive, effectively visible and enabled.
bool canTakeFocus(const QQuickItem* node);
// ... and usable while it also sits in a window.
bool isFocusUsable(const QQuickItem* node);

// True for a node in the scene under a page that another page covers (an ancestor whose
// `coveredPage` property is true): hidden and disabled until that page is on top again.
bool isHeldByCoveredPage(const QQuickItem* node);
bool focusIfUsable(QQuickItem* node, Qt::FocusReason reason = Qt::OtherFocusReason);
// The node's rectangle in scene coordinates; none before it is laid out or outside a window.
std::optional<QRectF> focusRect(const QQuickItem* node);

// The registry holds nodes without owning them; the controls own their nodes.
class FocusRegionRegistry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by TvFocusShell")

public:
    explicit FocusRegionRegistry(RegionNavigationConfig config, QObject* parent = nullptr);

    const RegionNavigationConfig& config() const { return m_config; }

    void registerFocusNode(const QString& region, QQuickItem* node, const QString& label, int priority,
                           bool entryPoint);
    void unregisterFocusNode(QQuickItem* node);
    void pruneFocusRegions();
    // Empty when the node has no region.
    QString regionOfNode(const QQuickItem* node) const;
    QList<QQuickItem*> regionMembers(const QString& region);
    QQuickItem* regionEntryNode(const QString& region);
    void clear();

    // Unpruned views for the movement policies, which filter as they go.
    const std::vector<QPointer<QQuickItem>>& membersOf(const QString& region) const;
    const QList<RegionEntryPoint>& entryPointsOf(const QString& region) const;
    QList<QString> regionNames() const;

    Q_INVOKABLE QString regionOf(QQuickItem* node) const { return regionOfNode(node); }
    Q_INVOKABLE QList<QQuickItem*> membersOfRegion(const QString& region) { return regionMembers(region); }
    Q_INVOKABLE QQuickItem* entryNodeOf(const QString& region) { return regionEntryNode(region); }

private:
    struct Region {
        QString name;
        std::vector<QPointer<QQuickItem>> members;
        QList<RegionEntryPoint> entries;
    };
    struct Mapping {
        QPointer<QQuickItem> node;
        QString region;
    };

    Region* find(const QString& name);
    const Region* find(const QString& name) const;

    RegionNavigationConfig m_config;
    std::vector<Region> m_regions;
    QHash<const QQuickItem*, Mapping> m_regionOf;
};

} // namespace ostrel
