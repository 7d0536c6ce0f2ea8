// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Small boxes of the app's frames: a reporter of the height left below it inside an ancestor,
// the regions where wheel scrolling passes through unsmoothed, and two plain holders.

#include <QHash>
#include <QPointer>
#include <QQuickItem>

#include <vector>

namespace ostrel {

// After each layout, once per frame, reports anchor height − (own top in the anchor's
// coordinates) when that value changed. An anchor that is not an ancestor laid out in the same
// window reports nothing.
class RemainingHeightReporter : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* anchor READ anchor WRITE setAnchor NOTIFY anchorChanged)
    Q_PROPERTY(double remaining READ remaining NOTIFY reported)

public:
    explicit RemainingHeightReporter(QQuickItem* parent = nullptr);

    QQuickItem* anchor() const { return m_anchor; }
    void setAnchor(QQuickItem* value);
    double remaining() const { return m_last; }
    bool pending() const { return m_pending; }

signals:
    void anchorChanged();
    void reported(double remaining);

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void updatePolish() override;

private:
    void schedule();

    QPointer<QQuickItem> m_anchor;
    QMetaObject::Connection m_anchorHeight;
    bool m_pending = false;
    bool m_hasReported = false;
    double m_last = 0;
};

class WheelPassThroughRegion;
class DesignContext;

// The regions of one engine; the smooth-wheel filter asks it whether a pointer position lies
// over one, and asks only while any region exists.
class WheelPassThroughRegistry {
public:
    void add(WheelPassThroughRegion* region);
    void remove(WheelPassThroughRegion* region);
    int count() const { return int(m_regions.size()); }
    // The first region under `scenePosition` in `window`, or null.
    WheelPassThroughRegion* regionAt(const QQuickWindow* window, QPointF scenePosition) const;

private:
    std::vector<WheelPassThroughRegion*> m_regions;
};

// Marks where wheel events go through to embedded pages unchanged. It takes pointer hits
// translucently: it never accepts an event, so its children and what lies below still get them.
class WheelPassThroughRegion : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr double defaultValue = 6.0;

    explicit WheelPassThroughRegion(QQuickItem* parent = nullptr);
    ~WheelPassThroughRegion() override;

    // Per-device, per-axis remainders the wheel filter keeps while passing events through.
    QHash<QPair<qint64, bool>, double>& remainders() { return m_remainders; }
    double value() const { return m_value; }
    // What an update does: the value goes back to 6.0.
    void reset() { m_value = defaultValue; }

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void componentComplete() override;

private:
    void join();
    void leave();

    QPointer<DesignContext> m_context;
    QHash<QPair<qint64, bool>, double> m_remainders;
    double m_value = defaultValue;
};

// A single-child holder with a fixed value of 3.0.
class FixedValueBox : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double value READ value CONSTANT)

public:
    explicit FixedValueBox(QQuickItem* parent = nullptr)
        : QQuickItem(parent)
    {
    }
    double value() const { return 3.0; }
};

// A single-child holder without settings.
class PlainRenderBox : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit PlainRenderBox(QQuickItem* parent = nullptr)
        : QQuickItem(parent)
    {
    }
};

} // namespace ostrel
