// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickFramebufferObject>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

struct mpv_handle;
struct mpv_render_context;

namespace ostrel {

class MpvEngine;

// One render context of an engine handle (an engine has at most one at a time). It keeps the
// handle alive, since the engine core must outlive its render context. Frees itself on the
// thread that drops it (the render thread for OpenGL, where its GL context is current).
class MpvRenderContext {
public:
    MpvRenderContext(std::shared_ptr<mpv_handle> handle, mpv_render_context* context);
    ~MpvRenderContext();
    MpvRenderContext(const MpvRenderContext&) = delete;
    MpvRenderContext& operator=(const MpvRenderContext&) = delete;

    mpv_render_context* get() const { return m_context; }
    // Calls `target->update()` on its own thread whenever the engine has a new frame.
    void setUpdateTarget(QQuickItem* target);

private:
    struct Target;
    std::shared_ptr<mpv_handle> m_handle;
    mpv_render_context* m_context;
    std::unique_ptr<Target> m_target;
};

// The video of an engine player drawn by the engine's software renderer into an image: no GPU
// needed, so it also draws under the software scene graph (offscreen tests, machines without
// OpenGL). The engine must use the render API output (the app's options do).
class MpvSoftwareVideoItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* engine READ engineObject WRITE setEngineObject NOTIFY engineChanged)
    // Off: draws black (a player torn down keeps its box).
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(int framesDrawn READ framesDrawn NOTIFY frameDrawn)

public:
    explicit MpvSoftwareVideoItem(QQuickItem* parent = nullptr);
    ~MpvSoftwareVideoItem() override;

    QObject* engineObject() const;
    void setEngineObject(QObject* engine);
    void setEngine(MpvEngine* engine);
    bool isActive() const { return m_active; }
    void setActive(bool active);
    int framesDrawn() const { return m_framesDrawn; }
    // The last frame the engine drew, at the item's size in device pixels.
    QImage lastFrame() const;

    void paint(QPainter* painter) override;

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

signals:
    void engineChanged();
    void activeChanged();
    void frameDrawn();

private:
    class FrameThread;
    // A frame is drawn (on the UI thread); counted when it is one of the engine's own.
    void takeFrame(bool counted);

    QPointer<MpvEngine> m_engine;
    std::unique_ptr<FrameThread> m_frames;
    bool m_active = true;
    int m_framesDrawn = 0;
};

// The video of an engine player drawn by the engine's OpenGL renderer into the item's
// framebuffer, on the scene graph's render thread. Needs the OpenGL scene graph
// (QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL) before the first window).
class MpvVideoItem : public QQuickFramebufferObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* engine READ engineObject WRITE setEngineObject NOTIFY engineChanged)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    // Frames the engine drew into the framebuffer, as last handed over by the render thread.
    Q_PROPERTY(int framesDrawn READ framesDrawn NOTIFY frameDrawn)

public:
    explicit MpvVideoItem(QQuickItem* parent = nullptr);
    ~MpvVideoItem() override;

    QObject* engineObject() const;
    void setEngineObject(QObject* engine);
    void setEngine(MpvEngine* engine);
    bool isActive() const { return m_active; }
    void setActive(bool active);
    int framesDrawn() const { return m_framesDrawn; }

    Renderer* createRenderer() const override;
    // Read by the renderer while the UI thread waits.
    std::shared_ptr<mpv_handle> handleForRenderer() const;
    // Called by the renderer while the UI thread waits.
    void noteFramesDrawn(int count);
    // On the UI thread, once the renderer made its context.
    void noteRendererMade();

signals:
    void engineChanged();
    void activeChanged();
    void frameDrawn();

private:
    QPointer<MpvEngine> m_engine;
    bool m_active = true;
    int m_framesDrawn = 0;
};

} // namespace ostrel
