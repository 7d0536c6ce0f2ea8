// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "focus/directional_focus.h"

#include "focus/focus_history.h"

#include <QPropertyAnimation>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace ostrel {

// Decides where the focus goes on a directional or tab move and scrolls so that the focused item
// can be seen. The geometric search keeps candidates that lie beyond the focused item's edge and
// in a related focus scope, and takes the one with the lowest weighted distance. RegionFocusPolicy
// adds registered regions with rules for leaving them; RowTraversalPolicy adds rows that remember
// their last item. Both hand some moves to standardDirectionalTraversal(). Scrolling ends in
// scrollTo(), which keeps one named animation per axis on a flickable, so a later move replaces a
// running one.
double directionalFocusDistance(const QRectF& current, const QRectF& candidate, FocusDirection direction)
{
    const QPointF c = current.center();
    const QPointF k = candidate.center();
    // The offset across the move is weighted by direction. A candidate 100 away along the move and
    // 40 aside scores 100 + 20 = 120 going up, but 100 + 80 = 180 going right, so sideways moves
    // favour staying level.
    switch (direction) {
    case FocusDirection::up:
        return (c.y() - k.y()) + 0.5 * std::abs(c.x() - k.x());
    case FocusDirection::down:
        return (k.y() - c.y()) + 0.5 * std::abs(c.x() - k.x());
    case FocusDirection::right:
        return (k.x() - c.x()) + 2 * std::abs(c.y() - k.y());
    case FocusDirection::left:
        return (c.x() - k.x()) + 2 * std::abs(c.y() - k.y());
    }
    // Reached for a value outside the enum. A comparison with NaN is false, so such a distance
    // cannot win in nearestAmong().
    return std::numeric_limits<double>::quiet_NaN();
}

// The candidate has to lie past the edge as a whole, with an overlap of 1 allowed. With the
// current bottom at 100, a candidate whose top is at 99 counts as below and one at 98 does not.
bool liesBeyondEdge(const QRectF& current, const QRectF& candidate, FocusDirection direction)
{
    switch (direction) {
    case FocusDirection::up:
        return candidate.bottom() <= current.top() + 1;
    case FocusDirection::right:
        return candidate.left() >= current.right() - 1;
    case FocusDirection::down:
        return candidate.top() >= current.bottom() - 1;
    case FocusDirection::left:
        return candidate.right() <= current.left() + 1;
    }
    return false;
}

// Starts at the node itself, so a focus scope is its own answer; a caller that wants the scope
// around it passes the parent. Null when the node is null or nothing above it is a scope.
QQuickItem* focusScopeOf(const QQuickItem* node)
{
    auto* item = const_cast<QQuickItem*>(node);
    while (item && !item->isFocusScope())
        item = item->parentItem();
    return item;
}

namespace {

// An item encloses itself here. A null on either side gives false, because the loop ends before
// null is compared.
bool encloses(const QQuickItem* outer, const QQuickItem* inner)
{
    for (const QQuickItem* item = inner; item; item = item->parentItem()) {
        if (item == outer)
            return true;
    }
    return false;
}

// The focused node's scope and its ancestors, worked out once per move.
class ScopeRelation {
public:
    explicit ScopeRelation(const QQuickItem* node)
        : m_scope(focusScopeOf(node))
    {
    }

    bool relatedTo(const QQuickItem* candidate) const
    {
        // Equality is tested first because it also covers two nodes without any scope, which
        // encloses() would call unrelated.
        const QQuickItem* other = focusScopeOf(candidate);
        if (other == m_scope)
            return true;
        // Containment counts in both directions, so focus can move into a nested scope and out of
        // it, but not between two scopes that lie side by side.
        return encloses(m_scope, other) || encloses(other, m_scope);
    }

private:
    // A plain pointer, so an instance is meant to live for one move on the stack and not to be
    // stored.
    const QQuickItem* m_scope;
};

// currentRect has to be in the same coordinates as focusRect() gives, since the candidates'
// rectangles come from there. Null when no candidate passes all the tests.
QQuickItem* nearestAmong(const QQuickItem* current, const QRectF& currentRect, FocusDirection direction,
                         const ScopeRelation& relation, const QList<QQuickItem*>& candidates)
{
    QQuickItem* best = nullptr;
    // Starting at infinity lets the first candidate that passes the tests win without a special
    // case.
    double bestDistance = std::numeric_limits<double>::infinity();
    for (QQuickItem* candidate : candidates) {
        if (candidate == current || !isFocusUsable(candidate))
            continue;
        const auto rect = focusRect(candidate);
        if (!rect || !liesBeyondEdge(currentRect, *rect, direction))
            continue;
        if (!relation.relatedTo(candidate))
            continue;
        const double distance = directionalFocusDistance(currentRect, *rect, direction);
        // Strictly lower replaces, so the first of equals wins; NaN never wins.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    return best;
}

// The class is matched by name, as its header is private to Qt. inherits() includes derived
// classes, so ListView and GridView count as well.
bool isFlickable(const QQuickItem* item) { return item->inherits("QQuickFlickable"); }

// Horizontal or vertical; lists say by their orientation, other flickables by their direction.
Qt::Orientation flickAxis(const QQuickItem* flickable)
{
    // property() returns an invalid QVariant when the item has no such property, which sends a
    // plain flickable on to the tests below.
    const QVariant orientation = flickable->property("orientation");
    if (orientation.isValid())
        return orientation.toInt() == Qt::Horizontal ? Qt::Horizontal : Qt::Vertical;
    const int direction = flickable->property("flickableDirection").toInt();
    if (direction == 1)
        return Qt::Horizontal;
    // A flickable that moves both ways (3) is treated as vertical; the automatic settings fall
    // through to the width comparison.
    if (direction == 2 || direction == 3)
        return Qt::Vertical;
    // Content 900 wide in a flickable 400 wide is horizontal. Content that fits its width counts
    // as vertical, whether or not it can scroll.
    const qreal contentWidth = flickable->property("contentWidth").toReal();
    return contentWidth > flickable->width() ? Qt::Horizontal : Qt::Vertical;
}

// Starts at the parent, so a flickable is not found as its own container. The reveal loops depend
// on this: they pass the last result back in to get the next one out, and would not end otherwise.
QQuickItem* enclosingFlickable(const QQuickItem* node, std::optional<Qt::Orientation> axis)
{
    for (QQuickItem* item = node ? node->parentItem() : nullptr; item; item = item->parentItem()) {
        if (isFlickable(item) && (!axis || flickAxis(item) == *axis))
            return item;
    }
    return nullptr;
}

Qt::Orientation axisOf(FocusDirection direction)
{
    return direction == FocusDirection::up || direction == FocusDirection::down ? Qt::Vertical : Qt::Horizontal;
}

// The property names that differ between the axes, so that scrollTo() needs one body for both. The
// pointers refer to string literals and stay valid for the whole run.
struct ScrollAxis {
    const char* position;
    const char* extent;
    const char* origin;
    const char* leadingMargin;
    const char* trailingMargin;
    // Doubles as the key under which the running animation is found again, so it has to be
    // different for each axis.
    const char* animationName;
};

ScrollAxis scrollAxis(Qt::Orientation axis)
{
    return axis == Qt::Horizontal
               ? ScrollAxis{"contentX", "contentWidth", "originX", "leftMargin", "rightMargin", "ostrel-reveal-x"}
               : ScrollAxis{"contentY", "contentHeight", "originY", "topMargin", "bottomMargin", "ostrel-reveal-y"};
}

// Moves a flickable to `target` (clamped to its extent); later moves supersede running ones.
void scrollTo(QQuickItem* flickable, Qt::Orientation axis, qreal target, int durationMs, const QEasingCurve& curve)
{
    const ScrollAxis names = scrollAxis(axis);
    const qreal viewport = axis == Qt::Horizontal ? flickable->width() : flickable->height();
    // A list's margins are part of its range: its first item rests after its leading margin.
    const qreal minimum =
        flickable->property(names.origin).toReal() - flickable->property(names.leadingMargin).toReal();
    // max() covers content shorter than the viewport. With origin 0, no margins, 300 of content
    // and a viewport of 500, the sum is -200; clamp() is undefined when its upper bound is below
    // the lower, so both become 0.
    const qreal maximum =
        std::max(minimum, flickable->property(names.origin).toReal() + flickable->property(names.extent).toReal() -
                              viewport + flickable->property(names.trailingMargin).toReal());
    target = std::clamp(target, minimum, maximum);
    // The animation is a child of the flickable and is looked up by name, so no separate record of
    // running scrolls has to be kept and it is deleted with the flickable.
    auto* running =
        flickable->findChild<QPropertyAnimation*>(QLatin1String(names.animationName), Qt::FindDirectChildrenOnly);
    const qreal current = flickable->property(names.position).toReal();
    // Already within half a pixel. A running animation still has to stop, or it would carry the
    // content on to its older target.
    if (std::abs(target - current) <= 0.5) {
        if (running)
            running->stop();
        return;
    }
    // The jump stops the animation before setting the position, because its next step would
    // overwrite the new value.
    if (durationMs <= 0) {
        if (running)
            running->stop();
        flickable->setProperty(names.position, target);
        return;
    }
    if (!running) {
        // Kept after it finishes and used again for later moves, so a flickable gets at most one
        // per axis.
        running = new QPropertyAnimation(flickable, names.position, flickable);
        running->setObjectName(QLatin1String(names.animationName));
    }
    // start() does nothing on an animation that is running, so it is stopped first. The position
    // was read above, in mid-scroll if need be, so the new move continues from there without a
    // jump.
    running->stop();
    running->setStartValue(current);
    running->setEndValue(target);
    running->setDuration(durationMs);
    running->setEasingCurve(curve);
    running->start();
}

} // namespace

// The order of the arguments does not matter, as the relation accepts containment either way.
bool areFocusScopesRelated(const QQuickItem* a, const QQuickItem* b) { return ScopeRelation(a).relatedTo(b); }

QQuickItem* nearestFocusCandidate(const QQuickItem* current, const QRectF& currentRect, FocusDirection direction,
                                  const QList<QQuickItem*>& candidates)
{
    return nearestAmong(current, currentRect, direction, ScopeRelation(current), candidates);
}

// Lists the tab-focusable items below a scope, depth first in child order, which is also the order
// that settles ties in nearestAmong(). A hidden or disabled item drops out with everything below
// it. A nested scope is not listed itself, but its descendants are.
QList<QQuickItem*> traversalDescendants(const QQuickItem* scope)
{
    QList<QQuickItem*> found;
    if (!scope)
        return found;
    // A std::function, so that the lambda can call itself by name.
    std::function<void(const QQuickItem*)> walk = [&](const QQuickItem* parent) {
        for (QQuickItem* child : parent->childItems()) {
            if (!child->isVisible() || !child->isEnabled())
                continue;
            if (child->activeFocusOnTab() && !child->isFocusScope())
                found.append(child);
            walk(child);
        }
    };
    walk(scope);
    return found;
}

// Holds the same numbers as tokens::curveEnter, written out again here, so a change to one needs
// the other. The last point closes the segment at (1, 1), where an easing curve has to end.
QEasingCurve revealCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1, 1));
    return curve;
}

// Works outwards from the innermost flickable, scrolling each one along its own axis. With a
// duration of 0, an inner flickable has already moved when the next one out is measured.
void revealInScrollables(QQuickItem* node, RevealAlignment alignment, int durationMs, const QEasingCurve& curve)
{
    if (!node)
        return;
    for (QQuickItem* flickable = enclosingFlickable(node, std::nullopt); flickable;
         flickable = enclosingFlickable(flickable, std::nullopt)) {
        const Qt::Orientation axis = flickAxis(flickable);
        // In the flickable's own coordinates, so 0 is the leading edge of the viewport and a
        // negative start means the node is cut there.
        const QRectF rect = node->mapRectToItem(flickable, QRectF(0, 0, node->width(), node->height()));
        const qreal start = axis == Qt::Horizontal ? rect.left() : rect.top();
        const qreal end = axis == Qt::Horizontal ? rect.right() : rect.bottom();
        const qreal viewport = axis == Qt::Horizontal ? flickable->width() : flickable->height();
        const qreal current = flickable->property(scrollAxis(axis).position).toReal();
        qreal change = 0;
        switch (alignment) {
        case RevealAlignment::start:
            // In a viewport of 400, a node at 380 to 460 moves by min(380, 60) = 60. One at 100 to
            // 600 is too large to fit and moves by min(100, 200) = 100, which puts its start at
            // the edge and leaves its end cut.
            if (start < 0)
                change = start;
            else if (end > viewport)
                change = std::min(start, end - viewport);
            break;
        case RevealAlignment::end:
            // The far end is tested first, so a node larger than the viewport shows its end: at
            // 100 to 600 in 400 the change is 200.
            if (end > viewport)
                change = end - viewport;
            else if (start < 0)
                change = start;
            break;
        case RevealAlignment::centre:
            // Moves even a node that is fully visible: at 300 to 400 in a viewport of 400 the
            // change is 350 - 200 = 150.
            change = (start + end) / 2 - viewport / 2;
            break;
        }
        // The sum may lie outside the content, as scrollTo() clamps it. A change of 0 is passed on
        // too, because it stops a running scroll that could take the node out of view again.
        scrollTo(flickable, axis, current + change, durationMs, curve);
    }
}

// Looks at vertical flickables alone and moves each by the least that shows the node. False means
// a missing or empty-sized node; a node in no list still gives true.
bool ensureFocusedVisible(QQuickItem* node, int durationMs, const QEasingCurve& curve)
{
    if (!node || node->width() <= 0 || node->height() <= 0)
        return false;
    const ScrollAxis names = scrollAxis(Qt::Vertical);
    for (QQuickItem* list = enclosingFlickable(node, Qt::Vertical); list;
         list = enclosingFlickable(list, Qt::Vertical)) {
        auto* running =
            list->findChild<QPropertyAnimation*>(QLatin1String(names.animationName), Qt::FindDirectChildrenOnly);
        // A list that is already scrolling is left to finish: a correction measured from its
        // passing position would replace that move.
        if (running && running->state() == QAbstractAnimation::Running)
            continue;
        const QRectF rect = node->mapRectToItem(list, QRectF(0, 0, node->width(), node->height()));
        const qreal viewport = list->height();
        qreal change = 0;
        if (rect.top() < 0)
            change = rect.top();
        else if (rect.bottom() > viewport)
            change = std::min(rect.top(), rect.bottom() - viewport);
        if (std::abs(change) > 0.5)
            scrollTo(list, Qt::Vertical, list->property(names.position).toReal() + change, durationMs, curve);
    }
    return true;
}

// Leaves a node alone while it keeps the margin at both sides of its nearest horizontal flickable.
// Flickables further out are not moved.
void revealFocusedInRow(QQuickItem* node, qreal margin)
{
    if (!isFocusUsable(node))
        return;
    QQuickItem* list = enclosingFlickable(node, Qt::Horizontal);
    if (!list)
        return;
    const QRectF rect = node->mapRectToItem(list, QRectF(0, 0, node->width(), node->height()));
    const qreal a = rect.left();
    const qreal d = rect.right();
    const qreal w = list->width();
    // The margins mean nothing without a width, so the general reveal is asked to centre the node
    // instead.
    if (w <= 0) {
        revealInScrollables(node, RevealAlignment::centre, 300);
        return;
    }
    qreal change = 0;
    // With a margin of 20 in a width of 400, a node wider than 360 cannot keep both margins and is
    // centred. One at 350 to 450 moves by 450 - 400 + 40 = 90 and ends 40 from the edge. A move
    // thus leaves twice the margin, so the node does not sit right at the limit that triggers the
    // next one.
    if (d - a + 2 * margin > w)
        change = (a + d) / 2 - w / 2;
    else if (a >= margin && d <= w - margin)
        return;
    else if (d > w - margin)
        change = d - w + 2 * margin;
    else
        change = a - 2 * margin;
    const qreal current = list->property("contentX").toReal();
    scrollTo(list, Qt::Horizontal, current + change, 300, revealCurve());
}

namespace {

// Where the list goes so that the item at (top, height) in its viewport is comfortably shown;
// none when it already is.
std::optional<qreal> verticalRevealTarget(QQuickItem* list, QQuickItem* node, qreal top, qreal height)
{
    const qreal viewport = list->height();
    const qreal position = list->property("contentY").toReal();
    // A ListView's origin can shift away from 0 as its items change, so the range is counted from
    // it. Margins are left out, which keeps the targets found here out of them.
    const qreal minimum = list->property("originY").toReal();
    const qreal maximum = std::max(minimum, minimum + list->property("contentHeight").toReal() - viewport);
    // Near the top of a titled settings section the list stays at its start unless the item's
    // bottom would come closer than 16 to the viewport's bottom.
    bool inSection = false;
    // Any item between the node and the list can mark the section. Where the property does not
    // exist, the invalid QVariant reads as false.
    for (QQuickItem* item = node->parentItem(); item && item != list; item = item->parentItem())
        inSection = inSection || item->property("settingsSection").toBool();
    // The node's place counted from the start of the content, which does not depend on how far the
    // list is scrolled now.
    const qreal offset = top + position - minimum;
    if (inSection && offset >= 0 && offset < viewport) {
        // In a viewport of 600, a node at offset 550 and 60 high needs 610 - 584 = 26, so the list
        // rests 26 past its start. At offset 200 the rise is 0 and the list returns to its start.
        const qreal rise = std::max<qreal>(0, offset + height - (viewport - 16));
        const qreal target = std::clamp(minimum + rise, minimum, maximum);
        if (std::abs(target - position) < 1)
            return std::nullopt;
        return target;
    }
    // A page read with the pointer (the desktop's) moves only for an item it cuts.
    if (list->property("revealsCutItemsOnly").toBool() && top >= 0 && top + height <= viewport)
        return std::nullopt;
    // Otherwise the item's centre goes to 45 % of the viewport unless it sits comfortably.
    const qreal margin = std::max<qreal>(0.18 * viewport, 16);
    // In a viewport of 600 the margin is 108, so a node sits comfortably with its top at 108 or
    // lower down and its bottom no further than 450.
    if (top >= margin && top + height <= 0.75 * viewport)
        return std::nullopt;
    // In a viewport of 600 the anchor is 270. For a node 600 high it becomes 316 instead, which
    // puts the node's top 16 below the viewport's top, where centring at 270 would cut it.
    const qreal anchor = std::max<qreal>(0.45 * viewport, height / 2 + 16);
    // A node at 500 and 80 high has its centre at 540, so against an anchor of 270 the list moves
    // by 270 and the node's top comes to 230.
    const qreal delta = (top + height / 2) - anchor;
    if (std::abs(delta) < 4)
        return std::nullopt;
    const qreal target = std::clamp(position + delta, minimum, maximum);
    if (std::abs(target - position) < 1)
        return std::nullopt;
    return target;
}

} // namespace

// Returns at once and does its work later; a node without a window is dropped, as there is no
// frame to wait for.
void revealInVerticalList(QQuickItem* node, int retries)
{
    if (!node || !node->window())
        return;
    // The node may be destroyed before the frame or the timer comes, so both callbacks hold it
    // through a guard.
    QPointer<QQuickItem> guard(node);
    QQuickWindow* window = node->window();
    // After the next frame, so the list has laid out.
    QObject::connect(
        window, &QQuickWindow::afterAnimating, node,
        [guard, retries] {
            // Leaves the window's signal before measuring and scrolling. With the node as context,
            // the call is dropped if the node is deleted first.
            QTimer::singleShot(0, guard.data(), [guard, retries] {
                if (!guard || !guard->window())
                    return;
                // The focus may have moved on while this waited; scrolling then would pull the
                // list back to an item the user has left. Focus on something inside the node still
                // counts.
                QQuickItem* focus = guard->window()->activeFocusItem();
                if (focus != guard && !(focus && guard->isAncestorOf(focus)))
                    return;
                QQuickItem* list = enclosingFlickable(guard, Qt::Vertical);
                if (!list)
                    return;
                const qreal h = list->height();
                // No size yet, so another frame is waited for. The count goes down each time, so
                // retries of 2 means at most three attempts and an item that stays empty does not
                // keep asking.
                if (h <= 0 || guard->height() <= 0) {
                    if (retries > 0)
                        revealInVerticalList(guard, retries - 1);
                    return;
                }
                const QRectF rect = guard->mapRectToItem(list, QRectF(0, 0, guard->width(), guard->height()));
                const std::optional<qreal> target = verticalRevealTarget(list, guard, rect.top(), rect.height());
                if (!target)
                    return;
                scrollTo(list, Qt::Vertical, *target, 300, revealCurve());
            });
        },
        Qt::SingleShotConnection);
    // An idle window draws no frames, and without this request the signal would wait until
    // something else caused one.
    window->update();
}

// Does not test whether the node can take the focus, so the caller has to have chosen one that
// can.
void requestFocusAndReveal(QQuickItem* node, RevealAlignment alignment, int durationMs)
{
    if (!node)
        return;
    node->forceActiveFocus(Qt::OtherFocusReason);
    if (node->window())
        revealInScrollables(node, alignment, durationMs, QEasingCurve(QEasingCurve::BezierSpline));
}

// The innermost group around the node. The search starts at the parent, so a group passed in is
// not its own answer.
FocusTraversalGroup* nearestTraversalGroup(const QQuickItem* node)
{
    for (QQuickItem* item = node ? node->parentItem() : nullptr; item; item = item->parentItem()) {
        if (auto* group = qobject_cast<FocusTraversalGroup*>(item))
            return group;
    }
    return nullptr;
}

bool standardDirectionalTraversal(QQuickItem* focused, FocusDirection direction)
{
    const auto rect = focusRect(focused);
    if (!rect)
        return false;
    // Searched from the parent, so that a focused item that is itself a scope looks among its
    // neighbours and not among its own children. An item without a parent falls back to itself.
    QQuickItem* scope = focusScopeOf(focused->parentItem() ? focused->parentItem() : focused);
    QQuickItem* found = nearestFocusCandidate(focused, *rect, direction, traversalDescendants(scope));
    if (!found)
        return false;
    // Entering a group from outside lands where the group prefers.
    if (FocusTraversalGroup* group = nearestTraversalGroup(found); group && !group->isAncestorOf(focused))
        found = group->entryFor(found);
    // Tested after the group had its say, since entryFor() may have put another item in place of
    // the one found.
    if (!isFocusUsable(found))
        return false;
    const bool towardsEnd = direction == FocusDirection::right || direction == FocusDirection::down;
    found->forceActiveFocus(Qt::OtherFocusReason);
    // The reveal follows the move: going right or down aligns to the end, going left or up to the
    // start. A duration of 0 makes it a jump.
    revealInScrollables(found, towardsEnd ? RevealAlignment::end : RevealAlignment::start, 0);
    return true;
}

bool moveFocusInTraversalOrder(QQuickItem* focused, bool forward)
{
    if (!focused)
        return false;
    // The focus chain is circular and comes back to the same item when there is no other, which is
    // treated as no move.
    QQuickItem* next = focused->nextItemInFocusChain(forward);
    if (!next || next == focused)
        return false;
    // Tabbing into a group from outside lands on its preferred entry; a move between two items of
    // the same group keeps the chain's choice.
    if (FocusTraversalGroup* group = nearestTraversalGroup(next); group && !group->isAncestorOf(focused))
        next = group->entryFor(next);
    if (!isFocusUsable(next))
        return false;
    // The reason tells controls that the focus came by keyboard, which Qt Quick Controls uses to
    // decide whether to show it.
    next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// The registry and both functions may be empty. The moves test for a missing registry, but
// ruleTarget() does not, so it may be called only once a region has been found.
RegionFocusPolicy::RegionFocusPolicy(Variant variant, FocusRegionRegistry* registry, MemoryLookup memory,
                                     RequestFocus requestFocus)
    : m_variant(variant)
    , m_registry(registry)
    , m_memory(std::move(memory))
    , m_requestFocus(std::move(requestFocus))
{
}

// A given m_requestFocus replaces the plain focus call altogether, so any scrolling that goes with
// the move is up to it. The node must not be null.
void RegionFocusPolicy::focus(QQuickItem* node)
{
    if (m_requestFocus)
        m_requestFocus(node);
    else
        node->forceActiveFocus(Qt::OtherFocusReason);
}

bool RegionFocusPolicy::moveFocusInDirection(QQuickItem* focused, FocusDirection direction)
{
    if (!focused)
        return false;
    return m_variant == Variant::group ? moveInGroup(focused, direction) : moveAtRoot(focused, direction);
}

// Finds the item a region's rule leads to, or null. Strict mode takes a usable remembered item or
// the region's entry node; the other mode accepts what canTakeFocus() allows and looks through
// entry points, then members, in their registered order.
QQuickItem* RegionFocusPolicy::ruleTarget(QQuickItem* focused, const QString& region, FocusDirection direction,
                                          bool strict, bool* ruleApplied)
{
    *ruleApplied = false;
    const RegionNavigationRule* rule = m_registry->config().ruleFor(region, direction);
    if (!rule)
        return nullptr;
    *ruleApplied = true;
    if (m_registry->regionMembers(rule->to).isEmpty())
        return nullptr;
    QQuickItem* target = nullptr;
    switch (rule->strategy) {
    // Gives no target, which leaves the choice to the caller: at the root the wider geometric
    // search follows, while a group does not move.
    case RegionNavigationStrategy::geometric:
        return nullptr;
    case RegionNavigationStrategy::memory:
        if (m_memory) {
            QQuickItem* remembered = m_memory(rule->to);
            // A remembered item that fails the test leaves target null, so the entry search below
            // takes over as it does for a fixed entry.
            if (strict ? isFocusUsable(remembered) : canTakeFocus(remembered))
                target = remembered;
        }
        break;
    case RegionNavigationStrategy::fixedEntry:
        break;
    }
    if (!target) {
        if (strict) {
            target = m_registry->regionEntryNode(rule->to);
        } else {
            for (const auto& point : m_registry->entryPointsOf(rule->to)) {
                if (canTakeFocus(point.node)) {
                    target = point.node;
                    break;
                }
            }
            if (!target) {
                for (const auto& member : m_registry->membersOf(rule->to)) {
                    if (canTakeFocus(member)) {
                        target = member;
                        break;
                    }
                }
            }
        }
    }
    // Holds for both modes: a target in an unrelated scope is refused, and one picked by the
    // looser canTakeFocus() still has to be usable.
    if (!target || !areFocusScopesRelated(focused, target) || !isFocusUsable(target))
        return nullptr;
    return target;
}

// Keeps the move among the region's members and leaves the region by a rule alone. An item that
// belongs to no region is handled as at the root.
bool RegionFocusPolicy::moveInGroup(QQuickItem* focused, FocusDirection direction)
{
    if (!m_registry || !m_registry->config().enabled)
        return moveAtRoot(focused, direction);
    // Done before any region is read, so the lookups below work on the pruned registry.
    m_registry->pruneFocusRegions();
    if (!isFocusUsable(focused)) {
        m_registry->unregisterFocusNode(focused);
        return false;
    }
    const QString region = m_registry->regionOfNode(focused);
    if (region.isEmpty())
        return moveAtRoot(focused, direction);
    const auto rect = focusRect(focused);
    const QList<QQuickItem*> members = m_registry->regionMembers(region);
    QQuickItem* found = nullptr;
    if (rect) {
        const ScopeRelation relation(focused);
        // The flickable that scrolls along the move is searched first, so going down a list
        // reaches its next item even when a member outside the list is nearer. The whole region is
        // tried when the list has nothing further.
        if (QQuickItem* list = enclosingFlickable(focused, axisOf(direction))) {
            QList<QQuickItem*> inside;
            for (QQuickItem* member : members) {
                if (list->isAncestorOf(member))
                    inside.append(member);
            }
            found = nearestAmong(focused, *rect, direction, relation, inside);
        }
        if (!found)
            found = nearestAmong(focused, *rect, direction, relation, members);
    }
    if (isFocusUsable(found)) {
        focus(found);
        return true;
    }
    bool ruleApplied = false;
    QQuickItem* target = ruleTarget(focused, region, direction, true, &ruleApplied);
    // At the edge of a region without a usable rule target, false leaves the key to the caller and
    // the focus where it is.
    if (!target)
        return false;
    focus(target);
    return true;
}

// Tries four steps in order: the region's own members, the region's rule, any related item in the
// focused scope, and last the standard traversal. The rule comes before the wider search, so it
// decides where a region is left even when another item is closer.
bool RegionFocusPolicy::moveAtRoot(QQuickItem* focused, FocusDirection direction)
{
    const QString region = m_registry && m_registry->config().enabled ? m_registry->regionOfNode(focused) : QString();
    if (region.isEmpty())
        return standardDirectionalTraversal(focused, direction);
    const auto rect = focusRect(focused);
    if (rect) {
        const ScopeRelation relation(focused);
        const auto& held = m_registry->membersOf(region);
        QList<QQuickItem*> members;
        members.reserve(qsizetype(held.size()));
        // The registry holds guarded pointers that become null when an item is destroyed, so those
        // are left out.
        for (const auto& member : held) {
            if (member)
                members.append(member.data());
        }
        if (QQuickItem* found = nearestAmong(focused, *rect, direction, relation, members)) {
            focus(found);
            return true;
        }
    }
    bool ruleApplied = false;
    if (QQuickItem* target = ruleTarget(focused, region, direction, false, &ruleApplied)) {
        focus(target);
        return true;
    }
    if (rect) {
        if (QQuickItem* found =
                nearestFocusCandidate(focused, *rect, direction, traversalDescendants(focusScopeOf(focused)))) {
            focus(found);
            return true;
        }
    }
    // Not a mere repeat of the search above: it starts from the scope around the parent, honours a
    // group's preferred entry and reveals the item.
    return standardDirectionalTraversal(focused, direction);
}

RegionFocusGroup::RegionFocusGroup(QQuickItem* parent)
    : FocusTraversalGroup(parent)
{
}

void RowTraversalPolicy::rememberFocus(QQuickItem* node) { m_lastFocused = node; }

void RowTraversalPolicy::setPaired(bool paired)
{
    if (m_paired == paired)
        return;
    m_paired = paired;
    emit pairedChanged();
}

// In a paired row the secondary items do not count, and neither do items without RowItemFocus
// data, so a sideways move or an entry lands on a primary item.
bool RowTraversalPolicy::isCandidate(const QQuickItem* node) const
{
    if (!canTakeFocus(node))
        return false;
    if (!m_paired)
        return true;
    const RowItemFocus* item = RowItemFocus::of(node);
    return item && !item->secondary();
}

bool RowTraversalPolicy::moveFocus(QQuickItem* focused, FocusDirection direction)
{
    const RowItemFocus* own = RowItemFocus::of(focused);
    const QList<QQuickItem*> descendants = traversalDescendants(focusScopeOf(focused->parentItem()));
    // A pair is two items with the same index, the secondary one reached by going up. Up from the
    // primary item 3 goes to the secondary item 3, and down from there comes back, whatever the
    // geometry says.
    if (own && ((direction == FocusDirection::up && !own->secondary()) ||
                (direction == FocusDirection::down && own->secondary()))) {
        for (QQuickItem* node : descendants) {
            const RowItemFocus* other = RowItemFocus::of(node);
            if (other && other->index() == own->index() && other->secondary() != own->secondary()) {
                requestFocusAndReveal(node);
                return true;
            }
        }
    }
    if (direction == FocusDirection::left || direction == FocusDirection::right) {
        const auto rect = focusRect(focused);
        if (!rect)
            return false;
        QQuickItem* best = nullptr;
        qreal bestOffset = std::numeric_limits<qreal>::infinity();
        for (QQuickItem* node : descendants) {
            if (node == focused || !isCandidate(node))
                continue;
            auto* group = qobject_cast<RowFocusGroup*>(nearestTraversalGroup(node));
            // The policy is compared, not the group, so groups that share one policy act as a
            // single row for left and right.
            if (!group || group->policy() != this)
                continue;
            const auto other = focusRect(node);
            if (!other)
                continue;
            // Only the horizontal distance between centres counts. From a centre at 200 going
            // right, items at 320 and 450 are 120 and 250 away, so the first wins. The 0.5 keeps
            // out items in the same column.
            const qreal u = other->center().x() - rect->center().x();
            if (direction == FocusDirection::right ? u <= 0.5 : u >= -0.5)
                continue;
            if (std::abs(u) < bestOffset) {
                bestOffset = std::abs(u);
                best = node;
            }
        }
        // At the end of the row the move is refused instead of falling back to geometry, so left
        // and right do not leave the row from here.
        if (!best)
            return false;
        requestFocusAndReveal(best, RevealAlignment::end);
        return true;
    }
    return standardDirectionalTraversal(focused, direction);
}

// The first item of the result is where the row is entered. When the focus is already inside, that
// item is remembered and returned alone.
QList<QQuickItem*> RowTraversalPolicy::descendantOrder(const FocusTraversalGroup* group, const QQuickItem* currentFocus)
{
    const QList<QQuickItem*> descendants = traversalDescendants(group);
    if (currentFocus && descendants.contains(currentFocus)) {
        m_lastFocused = const_cast<QQuickItem*>(currentFocus);
        return {m_lastFocused.data()};
    }
    QList<QQuickItem*> candidates;
    for (QQuickItem* node : descendants) {
        if (isCandidate(node))
            candidates.append(node);
    }
    // With fewer than two candidates there is nothing to choose between, so the plain order
    // stands.
    if (candidates.size() < 2)
        return descendants;
    QQuickItem* preferred = nullptr;
    if (m_lastFocused) {
        const RowItemFocus* remembered = RowItemFocus::of(m_lastFocused);
        for (QQuickItem* node : candidates) {
            const RowItemFocus* item = RowItemFocus::of(node);
            // A paired row compares indexes, so having left from the secondary item 3 brings the
            // focus back to the primary item 3. An unpaired row looks for the very same item,
            // which has to be among the candidates still.
            if (m_paired ? (remembered && item && item->index() == remembered->index()) : node == m_lastFocused) {
                preferred = node;
                break;
            }
        }
    }
    if (!preferred) {
        // The app reads left to right in both of its languages: the leading card is the leftmost.
        qreal bestEdge = 0;
        for (QQuickItem* node : candidates) {
            const auto rect = focusRect(node);
            if (rect && (!preferred || rect->left() < bestEdge)) {
                preferred = node;
                bestEdge = rect->left();
            }
        }
    }
    if (!preferred)
        return descendants;
    // Other items that can take the focus are left out on purpose of the result, so the row offers
    // one entry and not a stop at each card.
    QList<QQuickItem*> order{preferred};
    for (QQuickItem* node : descendants) {
        if (!canTakeFocus(node))
            order.append(node);
    }
    return order;
}

RowFocusGroup::RowFocusGroup(QQuickItem* parent)
    : FocusTraversalGroup(parent)
    , m_ownPolicy(new RowTraversalPolicy(this))
{
}

// Lets several groups share one policy and with it one remembered item; the group's own policy
// remains its child and is deleted with it.
void RowFocusGroup::setPolicy(RowTraversalPolicy* policy)
{
    if (m_policy == policy)
        return;
    m_policy = policy;
    emit policyChanged();
}

// The item is recorded before the move, so a row left by this key press is entered again where it
// was left.
bool RowFocusGroup::moveFocusInDirection(QQuickItem* focused, FocusDirection direction)
{
    policy()->rememberFocus(focused);
    return policy()->moveFocus(focused, direction);
}

void RowFocusGroup::itemChange(ItemChange change, const ItemChangeData& value)
{
    FocusTraversalGroup::itemChange(change, value);
    if (change != ItemSceneChange)
        return;
    // Drops the connection to the former window first, as the item may have moved to another
    // window or to none.
    QObject::disconnect(m_focusWatch);
    if (value.window) {
        m_focusWatch = connect(value.window, &QQuickWindow::activeFocusItemChanged, this, [this] {
            // Records focus that arrives by any route, a click included, and not just moves made
            // through this group.
            QQuickItem* focus = window() ? window()->activeFocusItem() : nullptr;
            if (focus && isAncestorOf(focus))
                policy()->rememberFocus(focus);
        });
    }
}

// Passes no current focus, so the order answers where the row would be entered from outside.
QQuickItem* RowFocusGroup::entryFor(QQuickItem* candidate)
{
    const QList<QQuickItem*> order = policy()->descendantOrder(this, nullptr);
    // The first item can be one that takes no focus when the plain order came back; the geometric
    // candidate is kept then.
    return order.isEmpty() || !canTakeFocus(order.first()) ? candidate : order.first();
}

// The false asks for existing attached data without creating it, so looking at an item leaves it
// unchanged and null means it has none.
RowItemFocus* RowItemFocus::of(const QQuickItem* node)
{
    if (!node)
        return nullptr;
    return qobject_cast<RowItemFocus*>(qmlAttachedPropertiesObject<RowItemFocus>(const_cast<QQuickItem*>(node), false));
}

void RowItemFocus::setIndex(int index)
{
    if (m_index == index)
        return;
    m_index = index;
    // Both setters share this signal, so a listener has to read the index and the secondary flag
    // again.
    emit changed();
}

void RowItemFocus::setSecondary(bool secondary)
{
    if (m_secondary == secondary)
        return;
    m_secondary = secondary;
    emit changed();
}

} // namespace ostrel
