// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The three registries behind the TV shell's background layers. Pages and components deep in
// the tree tell the shell what its ambient, backdrop and glow layers show; the shell state
// creates the registries, hands them down through TvShellScope and releases them when it goes.
// After release every call is ignored.

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

#include <QQuickWindow>

namespace ostrel {

// The status of a page route's transition, as the page stack reports it.
class RouteAnimation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Status status READ status WRITE setStatus NOTIFY statusChanged)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)

public:
    enum Status { Dismissed, Forward, Reverse, Completed };
    Q_ENUM(Status)

    explicit RouteAnimation(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    Status status() const { return m_status; }
    void setStatus(Status value);
    double value() const { return m_value; }
    void setValue(double value);

signals:
    void statusChanged();
    void valueChanged();

private:
    Status m_status = Completed;
    double m_value = 1;
};

// Whether the frame is in its layout and paint phase, and a way to run work after the frame.
class FramePhase {
public:
    virtual ~FramePhase() = default;
    virtual bool inLayoutOrPaint() const = 0;
    virtual void afterFrame(std::function<void()> callback) = 0;
};

// The phase of a window's frames: from the end of its animations to the swap of the frame.
class WindowFramePhase : public QObject, public FramePhase {
    Q_OBJECT

public:
    explicit WindowFramePhase(QQuickWindow* window);
    bool inLayoutOrPaint() const override { return m_inFrame; }
    void afterFrame(std::function<void()> callback) override;

private:
    void frameDone();

    QPointer<QQuickWindow> m_window;
    bool m_inFrame = false;
    std::vector<std::function<void()>> m_pending;
};

class TvAmbientRegistry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(QVariant currentKey READ currentKey NOTIFY selectionChanged)
    Q_PROPERTY(QVariant currentValue READ currentValue NOTIFY selectionChanged)
    Q_PROPERTY(bool released READ released CONSTANT)

public:
    explicit TvAmbientRegistry(QObject* parent = nullptr)
        : QObject(parent)
    {
    }
    ~TvAmbientRegistry() override;

    // Adds or updates the owner's entry; an update keeps the owner's place in the order. An
    // absent key (undefined) drops the value.
    Q_INVOKABLE void registerEntry(QObject* owner, const QVariant& key, const QVariant& value,
                                   ostrel::RouteAnimation* animation = nullptr);
    Q_INVOKABLE void unregisterEntry(QObject* owner);
    Q_INVOKABLE void release();

    bool hasSelection() const { return m_hasSelection; }
    QVariant currentKey() const { return m_key; }
    QVariant currentValue() const { return m_value; }
    bool released() const { return m_released; }
    int entryCount() const { return int(m_entries.size()); }

signals:
    // Only when the selected key changes; a new value under the same key is stored quietly.
    void selectionChanged();

private:
    struct Entry {
        QObject* owner;
        QVariant key;
        QVariant value;
        QPointer<RouteAnimation> animation;
        QMetaObject::Connection statusConnection;
        QMetaObject::Connection ownerGone;
    };

    std::vector<Entry>::iterator find(QObject* owner);
    void select();

    std::vector<Entry> m_entries; // insertion order
    bool m_hasSelection = false;
    QVariant m_key;
    QVariant m_value;
    bool m_released = false;
};

// A real value that notifies when it changes (a backdrop entry's scroll offset).
class ScrollOffsetValue : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)

public:
    explicit ScrollOffsetValue(QObject* parent = nullptr)
        : QObject(parent)
    {
    }
    double value() const { return m_value; }
    void setValue(double value);

signals:
    void valueChanged();

private:
    double m_value = 0;
};

// The backdrop registry: what the TV shell's backdrop layer shows, by owner, with the base
// backdrop that a page sets as the one under all others.
class KeyedAnimationRegistry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow* frameWindow READ frameWindow WRITE setFrameWindow NOTIFY frameWindowChanged)
    Q_PROPERTY(QObject* baseOwner READ baseOwner NOTIFY changed)
    Q_PROPERTY(QVariant baseBackdrop READ baseBackdrop NOTIFY changed)
    Q_PROPERTY(bool released READ released CONSTANT)

public:
    explicit KeyedAnimationRegistry(QObject* parent = nullptr);
    ~KeyedAnimationRegistry() override;

    // Frames whose layout and paint defer this registry's notifications; none: never deferred.
    void setFramePhase(FramePhase* phase) { m_phase = phase; }
    QQuickWindow* frameWindow() const;
    void setFrameWindow(QQuickWindow* window);

    // Adds or updates the owner's entry. With `base` set the owner's backdrop becomes the base.
    Q_INVOKABLE void registerEntry(QObject* owner, ostrel::RouteAnimation* animation, const QVariant& backdrop,
                                   bool base = false);
    Q_INVOKABLE void setScrollOffset(QObject* owner, double offset);
    // The owner's scroll offset; the entry is created on first use.
    Q_INVOKABLE ostrel::ScrollOffsetValue* scrollOffsetOf(QObject* owner);
    Q_INVOKABLE void unregisterEntry(QObject* owner);
    Q_INVOKABLE void release();

    Q_INVOKABLE bool contains(QObject* owner) const;
    Q_INVOKABLE QVariant backdropOf(QObject* owner) const;
    // The entries in registration order, each {"backdrop", "animation", "base", "number",
    // "scrollOffset"}, for the layer that draws them. "number" is the backdrop's own "number"
    // (the image's vertical position when its page drew it, 0 when absent); "scrollOffset" is the
    // entry's scroll offset at the time of the call.
    Q_INVOKABLE QVariantList entries() const;
    QObject* baseOwner() const { return m_baseOwner; }
    QVariant baseBackdrop() const { return m_baseBackdrop; }
    bool released() const { return m_released; }
    int entryCount() const { return int(m_entries.size()); }

signals:
    void changed();
    void frameWindowChanged();

private:
    struct Entry {
        QObject* owner;
        QPointer<RouteAnimation> animation;
        QVariant backdrop;
        bool base = false;
        ScrollOffsetValue* scrollOffset = nullptr;
        QMetaObject::Connection animationConnection;
        QMetaObject::Connection ownerGone;
    };

    Entry& entryFor(QObject* owner);
    std::vector<Entry>::iterator find(QObject* owner);
    void notify();

    std::vector<Entry> m_entries;
    QObject* m_baseOwner = nullptr;
    QVariant m_baseBackdrop;
    FramePhase* m_phase = nullptr;
    std::unique_ptr<WindowFramePhase> m_windowPhase;
    QPointer<QQuickWindow> m_frameWindow;
    // Deferred notifications check this after the frame.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_released = false;
};

class TvGlowRegistry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool nonEmpty READ nonEmpty NOTIFY changed)
    Q_PROPERTY(bool released READ released CONSTANT)

public:
    explicit TvGlowRegistry(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    Q_INVOKABLE void add(QObject* owner);
    Q_INVOKABLE void remove(QObject* owner);
    Q_INVOKABLE void release();
    bool nonEmpty() const { return !m_owners.empty(); }
    bool released() const { return m_released; }
    int count() const { return int(m_owners.size()); }

signals:
    // When the set goes from empty to one owner, and when it becomes empty.
    void changed();

private:
    std::vector<QObject*> m_owners;
    bool m_released = false;
};

// Hands the TV shell's registries down the item tree: set on the shell's content, read by any
// item below it (null outside the TV shell).
class TvShellScope : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("TvShellScope is an attached property")
    QML_ATTACHED(TvShellScope)
    Q_PROPERTY(ostrel::TvAmbientRegistry* ambient READ ambient WRITE setAmbient NOTIFY scopeChanged)
    Q_PROPERTY(ostrel::KeyedAnimationRegistry* backdrop READ backdrop WRITE setBackdrop NOTIFY scopeChanged)
    Q_PROPERTY(ostrel::TvGlowRegistry* glow READ glow WRITE setGlow NOTIFY scopeChanged)

public:
    explicit TvShellScope(QObject* attachee);
    static TvShellScope* qmlAttachedProperties(QObject* object) { return new TvShellScope(object); }
    // The registries that hold for an item: its own scope's, else its nearest ancestor's.
    static TvAmbientRegistry* ambientFor(QObject* object);
    static KeyedAnimationRegistry* backdropFor(QObject* object);
    static TvGlowRegistry* glowFor(QObject* object);

    TvAmbientRegistry* ambient() const;
    void setAmbient(TvAmbientRegistry* value);
    KeyedAnimationRegistry* backdrop() const;
    void setBackdrop(KeyedAnimationRegistry* value);
    TvGlowRegistry* glow() const;
    void setGlow(TvGlowRegistry* value);

signals:
    void scopeChanged();

private:
    QObject* m_attachee;
    QPointer<TvAmbientRegistry> m_ambient;
    QPointer<KeyedAnimationRegistry> m_backdrop;
    QPointer<TvGlowRegistry> m_glow;
};

// Asks the nearest TV shell for its glow layer while it is enabled and on screen.
class TvGlowRequest : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool requested READ requested NOTIFY requestedChanged)

public:
    explicit TvGlowRequest(QQuickItem* parent = nullptr);
    ~TvGlowRequest() override;

    bool requested() const { return m_registry != nullptr; }
    // Looks for the nearest registry again, moving the request when it differs.
    Q_INVOKABLE void refresh();

signals:
    void requestedChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    QPointer<TvGlowRegistry> m_registry;
};

} // namespace ostrel
