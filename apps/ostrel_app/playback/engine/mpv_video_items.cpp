// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/engine/mpv_video_items.h"

#include "playback/engine/mpv_engine.h"
#include "playback/playback_log.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>

#include <mpv/render.h>
#include <mpv/render_gl.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include <pthread.h>

namespace ostrel {

// Shows the engine's video in Qt Quick items, in one of two ways. MpvSoftwareVideoItem has a
// FrameThread that draws into images in memory, which paint then puts on the item; MpvVideoItem
// has a MpvGlRenderer that lets the engine draw straight into the item's framebuffer. Both hold
// the render context through MpvRenderContext, which shares the handle so that the context is
// freed before it. The engine's update callback only wakes or queues, and the drawing happens
// later on the drawing side. Once a renderer exists, the engine is told through noteRenderer.
struct MpvRenderContext::Target {
    // Guards item, which is set by setUpdateTarget and read by the callback on a thread of the
    // engine's choosing.
    std::mutex mutex;
    QPointer<QQuickItem> item;
};

MpvRenderContext::MpvRenderContext(std::shared_ptr<mpv_handle> handle, mpv_render_context* context)
    : m_handle(std::move(handle))
    , m_context(context)
    , m_target(std::make_unique<Target>())
{
}

MpvRenderContext::~MpvRenderContext()
{
    // The callback goes first, since it points into m_target. Members are destroyed after this
    // body, so m_target and the share of the handle both last until the context is freed.
    mpv_render_context_set_update_callback(m_context, nullptr, nullptr);
    mpv_render_context_free(m_context);
}

void MpvRenderContext::setUpdateTarget(QQuickItem* target)
{
    {
        std::lock_guard lock(m_target->mutex);
        m_target->item = target;
    }
    // The engine may call from any thread and does not allow calls back into it from here, so the
    // callback only queues an update for the item's own thread. It gets the Target and not this
    // object, as the Target is all it needs.
    mpv_render_context_set_update_callback(
        m_context,
        [](void* data) {
            auto* t = static_cast<Target*>(data);
            std::lock_guard lock(t->mutex);
            if (t->item)
                QMetaObject::invokeMethod(t->item.data(), &QQuickItem::update, Qt::QueuedConnection);
        },
        m_target.get());
}

// Software renderer

namespace {

// The engine leaves the padding byte of each pixel undefined (zero here), where Qt reads xRGB as
// 0xff: copied as is into a translucent window, the frame then showed as a white veil.
void markOpaque(QImage& frame)
{
    for (int y = 0; y < frame.height(); ++y) {
        // Asks for each line by itself, as lines may be padded. A red pixel that arrives as
        // 0x00ff0000 becomes 0xffff0000.
        auto* pixel = reinterpret_cast<quint32*>(frame.scanLine(y));
        for (int x = 0; x < frame.width(); ++x)
            pixel[x] |= 0xff000000u;
    }
}

} // namespace

// Draws the engine's frames on a thread of its own: at full HD one frame takes the engine's
// software renderer 10-30 ms, which the UI thread would otherwise spend in the item's paint.
// Every call on the render context happens on that thread.
class MpvSoftwareVideoItem::FrameThread {
public:
    FrameThread(std::unique_ptr<MpvRenderContext> context, MpvSoftwareVideoItem* item)
        : m_context(std::move(context))
        , m_item(item)
    {
        // A call that comes before the thread runs is not lost: wake leaves m_due set, and run
        // looks at it before it sleeps.
        mpv_render_context_set_update_callback(
            m_context->get(), [](void* data) { static_cast<FrameThread*>(data)->wake(false); }, this);
        m_thread = std::thread([this] { run(); });
    }

    ~FrameThread()
    {
        // Once this returns the engine calls no more; the render context goes after the thread.
        mpv_render_context_set_update_callback(m_context->get(), nullptr, nullptr);
        {
            // Set under the lock, so that the thread cannot check the flag, miss the change and
            // then sleep through the notify.
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        // Waits for a frame that is being drawn, so the caller can be held up for as long as one
        // frame takes.
        m_thread.join();
    }

    // The callback and the thread both hold this object's address, so it must not be copied.
    FrameThread(const FrameThread&) = delete;
    FrameThread& operator=(const FrameThread&) = delete;

    // The size to draw at, from the item's paint.
    void setSize(QSize size)
    {
        {
            std::lock_guard lock(m_mutex);
            // Paint calls this every time. Without the check each paint would ask for a frame, and
            // each frame for another paint, without end.
            if (size == m_size)
                return;
            m_size = size;
        }
        // Called after the lock is released, since wake takes the same mutex and it is not
        // recursive.
        wake(true);
    }

    // A hidden item's frames are not drawn; shown again, it draws the last one.
    void setShown(bool shown)
    {
        {
            std::lock_guard lock(m_mutex);
            if (shown == m_shown)
                return;
            m_shown = shown;
        }
        if (shown)
            wake(true);
    }

    QImage latest() const
    {
        // The copy shares its pixels with m_front, so the lock is held only briefly. run sees the
        // share through isDetached and takes a new image for its next frame.
        std::lock_guard lock(m_mutex);
        return m_front;
    }

private:
    void wake(bool resized)
    {
        {
            std::lock_guard lock(m_mutex);
            m_due = true;
            // Added to the old value, so that an engine wake right after a resize does not wipe
            // out the resize. Several wakes before the thread gets to run become one round.
            m_resized = m_resized || resized;
        }
        m_wake.notify_one();
    }

    void run()
    {
        pthread_setname_np(pthread_self(), "video-sw");
        QImage back;
        // Remembers a frame the engine announced until it has been drawn, across rounds that end
        // early.
        bool unshown = false;
        for (;;) {
            QSize size;
            bool resized = false;
            bool shown = true;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || m_due; });
                if (m_stop)
                    return;
                // Cleared before the drawing: a wake that comes during it sets the flag again and
                // gives another round. The values are copied so that the slow part runs without
                // the lock.
                m_due = false;
                resized = std::exchange(m_resized, false);
                size = m_size;
                shown = m_shown;
            }
            // A frame that came before the item had a size is drawn, and counted, once it has one.
            unshown = unshown || (mpv_render_context_update(m_context->get()) & MPV_RENDER_UPDATE_FRAME);
            // For example, a frame that comes before the first paint finds an empty size and waits
            // in unshown; setSize then wakes the thread, and the frame is drawn and counted. A
            // resize used up while the item is hidden is not lost either, because setShown asks
            // for a redraw.
            if ((!unshown && !resized) || size.isEmpty() || !shown)
                continue;
            // A frame the UI thread still holds is not drawn over.
            if (back.size() != size || !back.isDetached())
                back = QImage(size, QImage::Format_RGB32);
            // The parameters hold pointers to these locals, which must live until the render call
            // returns.
            int dimensions[2] = {size.width(), size.height()};
            // Blue, green, red and a padding byte in memory, which is how Format_RGB32 lies on a
            // little-endian machine.
            char format[] = "bgr0";
            size_t stride = size_t(back.bytesPerLine());
            mpv_render_param params[] = {
                {MPV_RENDER_PARAM_SW_SIZE, dimensions}, {MPV_RENDER_PARAM_SW_FORMAT, format},
                {MPV_RENDER_PARAM_SW_STRIDE, &stride},  {MPV_RENDER_PARAM_SW_POINTER, back.bits()},
                {MPV_RENDER_PARAM_INVALID, nullptr},
            };
            // unshown stays set after a failure, so the next wake tries again and the frame still
            // counts once.
            if (mpv_render_context_render(m_context->get(), params) < 0)
                continue;
            markOpaque(back);
            {
                std::lock_guard lock(m_mutex);
                // Only the two images change places, no pixels are copied. The former front
                // becomes the buffer for the next round if nobody else holds it and the size still
                // fits.
                std::swap(m_front, back);
            }
            // Only the engine's frames count; a new size only draws the last one again.
            const bool counted = std::exchange(unshown, false);
            // Runs on the item's thread. The item owns this object and joins the thread before it
            // goes, so the pointer is valid here.
            QMetaObject::invokeMethod(
                m_item, [item = m_item, counted] { item->takeFrame(counted); }, Qt::QueuedConnection);
        }
    }

    std::unique_ptr<MpvRenderContext> m_context;
    MpvSoftwareVideoItem* m_item;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    QImage m_front; // guarded by m_mutex
    QSize m_size; // guarded by m_mutex
    bool m_due = false; // guarded by m_mutex
    bool m_resized = false; // guarded by m_mutex
    bool m_stop = false; // guarded by m_mutex
    bool m_shown = true; // guarded by m_mutex
    std::thread m_thread;
};

MpvSoftwareVideoItem::MpvSoftwareVideoItem(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    // When paint returns early, this fill is all that shows, so an item without a picture is
    // black.
    setFillColor(Qt::black);
    setOpaquePainting(true);
}

MpvSoftwareVideoItem::~MpvSoftwareVideoItem() = default;

QObject* MpvSoftwareVideoItem::engineObject() const { return m_engine.data(); }

// An object of another type casts to null, which clears the engine.
void MpvSoftwareVideoItem::setEngineObject(QObject* engine) { setEngine(qobject_cast<MpvEngine*>(engine)); }

void MpvSoftwareVideoItem::setEngine(MpvEngine* engine)
{
    if (m_engine == engine)
        return;
    // Joins the old thread and frees its render context, with its share of the old handle, before
    // anything is made for the new engine. The old picture goes with it.
    m_frames.reset();
    m_engine = engine;
    if (engine && !engine->isDisposed()) {
        std::shared_ptr<mpv_handle> handle = engine->sharedHandle();
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        mpv_render_context* context = nullptr;
        if (mpv_render_context_create(&context, handle.get(), params) >= 0) {
            m_frames = std::make_unique<FrameThread>(std::make_unique<MpvRenderContext>(handle, context), this);
            // itemChange reports only changes, and a FrameThread starts out as shown, so an item
            // that is already hidden has to say so here.
            m_frames->setShown(isVisible());
            engine->noteRenderer();
        } else
            logWarning(lcPlayback(), QStringLiteral("engine: the software video renderer could not start"));
    }
    emit engineChanged();
    update();
}

void MpvSoftwareVideoItem::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    emit activeChanged();
    update();
}

void MpvSoftwareVideoItem::itemChange(ItemChange change, const ItemChangeData& value)
{
    if (change == ItemVisibleHasChanged && m_frames)
        m_frames->setShown(isVisible());
    QQuickPaintedItem::itemChange(change, value);
}

QImage MpvSoftwareVideoItem::lastFrame() const { return m_frames ? m_frames->latest() : QImage(); }

void MpvSoftwareVideoItem::takeFrame(bool counted)
{
    // The call was queued, so the thread that sent it may be gone by now.
    if (!m_frames)
        return;
    if (counted) {
        ++m_framesDrawn;
        emit frameDrawn();
    }
    update();
}

void MpvSoftwareVideoItem::paint(QPainter* painter)
{
    // An inactive item does not pass its size on. One that has never been active leaves the thread
    // without a size, and so nothing is drawn.
    if (!m_frames || !m_active)
        return;
    // The frame is drawn in device pixels: an item of 640x360 at a ratio of 1.5 asks for 960x540.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    m_frames->setSize((boundingRect().size() * ratio).toSize());
    const QImage frame = m_frames->latest();
    // Just after a resize this is still the frame of the old size, stretched to the item until the
    // thread delivers the new one.
    if (!frame.isNull())
        painter->drawImage(boundingRect(), frame);
}

// OpenGL renderer

namespace {

void* glProcAddress(void*, const char* name)
{
    // Names can be resolved only while a context is current; ensureContext checks that before the
    // engine gets this function.
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

// Works on the scene graph's render thread. It takes the item's state in synchronize, while the UI
// thread is blocked, and draws later from its own copies.
class MpvGlRenderer : public QQuickFramebufferObject::Renderer {
public:
    explicit MpvGlRenderer(const MpvVideoItem* item)
        : m_item(const_cast<MpvVideoItem*>(item))
    {
    }

    void synchronize(QQuickFramebufferObject* item) override
    {
        auto* video = static_cast<MpvVideoItem*>(item);
        video->noteFramesDrawn(m_framesDrawn);
        std::shared_ptr<mpv_handle> handle = video->handleForRenderer();
        m_active = video->isActive();
        // The old context is dropped here, and ensureContext makes one for the new handle at the
        // next draw. A disposed engine gives an empty handle, so the renderer lets go of its share
        // and draws black.
        if (handle != m_handle) {
            m_context.reset();
            m_handle = std::move(handle);
        }
    }

    QOpenGLFramebufferObject* createFramebufferObject(const QSize& size) override
    {
        ensureContext();
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        return new QOpenGLFramebufferObject(size, format);
    }

    void render() override
    {
        // Needed here as well as in createFramebufferObject, since a new engine brings a new
        // handle without a new framebuffer.
        ensureContext();
        QOpenGLFramebufferObject* target = framebufferObject();
        if (!m_context || !m_active) {
            target->bind();
            QOpenGLContext::currentContext()->functions()->glClearColor(0, 0, 0, 1);
            QOpenGLContext::currentContext()->functions()->glClear(GL_COLOR_BUFFER_BIT);
            // Qt Quick expects its own OpenGL state when it goes on drawing, so it is restored
            // after each use of the framebuffer.
            QQuickOpenGLUtils::resetOpenGLState();
            return;
        }
        // The size is the framebuffer's own, in pixels. The last 0 leaves the internal format
        // unknown to the engine.
        mpv_opengl_fbo fbo{int(target->handle()), target->width(), target->height(), 0};
        int flip = 0;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
            {MPV_RENDER_PARAM_FLIP_Y, &flip},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        // The new count reaches the item at the next synchronize.
        if (mpv_render_context_render(m_context->get(), params) >= 0)
            ++m_framesDrawn;
        QQuickOpenGLUtils::resetOpenGLState();
        mpv_render_context_report_swap(m_context->get());
    }

private:
    void ensureContext()
    {
        // Cheap once the context exists. After a failed creation m_context is still null, so the
        // next call tries again.
        if (m_context || !m_handle || !QOpenGLContext::currentContext())
            return;
        mpv_opengl_init_params gl{glProcAddress, nullptr};
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
            {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        mpv_render_context* context = nullptr;
        if (mpv_render_context_create(&context, m_handle.get(), params) < 0) {
            logWarning(lcPlayback(), QStringLiteral("engine: the OpenGL video renderer could not start"));
            return;
        }
        m_context = std::make_unique<MpvRenderContext>(m_handle, context);
        m_context->setUpdateTarget(m_item);
        // The engine's first load waits for it; told on the UI thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [item = m_item] {
                // The item may be deleted before the queued call runs, hence the QPointer and the
                // application as receiver.
                if (item)
                    item->noteRendererMade();
            },
            Qt::QueuedConnection);
    }

    // The scene graph can keep the renderer after the item is gone.
    QPointer<MpvVideoItem> m_item;
    std::shared_ptr<mpv_handle> m_handle;
    std::unique_ptr<MpvRenderContext> m_context;
    bool m_active = true;
    int m_framesDrawn = 0;
};

} // namespace

MpvVideoItem::MpvVideoItem(QQuickItem* parent)
    : QQuickFramebufferObject(parent)
{
}

MpvVideoItem::~MpvVideoItem() = default;

QObject* MpvVideoItem::engineObject() const { return m_engine.data(); }

void MpvVideoItem::setEngineObject(QObject* engine) { setEngine(qobject_cast<MpvEngine*>(engine)); }

void MpvVideoItem::setEngine(MpvEngine* engine)
{
    if (m_engine == engine)
        return;
    // Only stored here: the renderer picks up the new handle in its next synchronize, which the
    // update brings about.
    m_engine = engine;
    emit engineChanged();
    update();
}

void MpvVideoItem::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    emit activeChanged();
    update();
}

std::shared_ptr<mpv_handle> MpvVideoItem::handleForRenderer() const
{
    // No engine and a disposed one look the same to the renderer: an empty handle.
    if (!m_engine || m_engine->isDisposed())
        return {};
    return m_engine->sharedHandle();
}

void MpvVideoItem::noteFramesDrawn(int count)
{
    if (count == m_framesDrawn)
        return;
    // The count is a running total, and several draws between two calls give one signal: from 3 to
    // 5, frameDrawn goes out once.
    m_framesDrawn = count;
    // The UI thread is blocked here: the signal goes out once it runs again.
    QMetaObject::invokeMethod(this, &MpvVideoItem::frameDrawn, Qt::QueuedConnection);
}

void MpvVideoItem::noteRendererMade()
{
    if (m_engine)
        m_engine->noteRenderer();
}

QQuickFramebufferObject::Renderer* MpvVideoItem::createRenderer() const { return new MpvGlRenderer(this); }

} // namespace ostrel
