#include "account/rail_avatar_capture.h"

#include "clock/clock.h"
#include "core/app_wide_state.h"
#include "core/log.h"
#include "core/stack_trace.h"
#include "folders/folders.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QSaveFile>
#include <QSharedPointer>

#include <coroutine>
#include <memory>

namespace ostrel {

namespace {

constexpr Millis frameWaitLimit{250};
constexpr qreal pixelRatio = 2;

// Resumes when the grab's frame has been rendered (true) or the time-out came first (false).
// Both resume through the event loop, never inside the grab's own signal.
class GrabFrameWait {
public:
    GrabFrameWait(QQuickItemGrabResult* grab, Scheduler& scheduler, RailAvatarCaptureContext& context)
        : m_grab(grab)
        , m_scheduler(scheduler)
        , m_context(context)
    {
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        auto state = m_state;
        state->handle = handle;
        auto finish = [state](bool rendered) {
            if (state->finished)
                return;
            state->finished = true;
            state->rendered = rendered;
            state->timeout.cancel();
            QObject::disconnect(state->ready);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [state] { state->handle.resume(); }, Qt::QueuedConnection);
        };
        state->ready = QObject::connect(m_grab, &QQuickItemGrabResult::ready, m_grab, [finish] { finish(true); });
        RailAvatarCaptureContext* context = &m_context;
        state->timeout = m_scheduler.singleShot(frameWaitLimit,
                                                [finish, context] { finish(railAvatarFrameWaitTimedOut(*context)); });
    }
    bool await_resume() const noexcept { return m_state->rendered; }

private:
    struct State {
        std::coroutine_handle<> handle;
        bool finished = false;
        bool rendered = false;
        TimerHandle timeout;
        QMetaObject::Connection ready;
    };

    QQuickItemGrabResult* m_grab;
    Scheduler& m_scheduler;
    RailAvatarCaptureContext& m_context;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

QByteArray pngOf(QImage image)
{
    image.setDevicePixelRatio(pixelRatio);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

// The failure's text, empty once the file is in place.
QString writeAvatar(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("cannot write ") + path + QStringLiteral(": ") + file.errorString();
    return {};
}

} // namespace

bool railAvatarFrameWaitTimedOut(RailAvatarCaptureContext& context)
{
    context.abandoned = true;
    return false;
}

QCoro::Task<std::optional<QString>> captureRailAvatar(StateContainer& container)
{
    QByteArray bytes;
    {
        QPointer<QQuickItem> avatar = qobject_cast<QQuickItem*>(container.read(railProfileAvatarKey)->holder.data());
        if (!avatar || !avatar->window() || avatar->width() <= 0 || avatar->height() <= 0)
            co_return std::nullopt;
        const QSize size = (avatar->size() * pixelRatio).toSize();
        QSharedPointer<QQuickItemGrabResult> grab = avatar->grabToImage(size);
        if (!grab)
            co_return std::nullopt;
        RailAvatarCaptureContext context;
        GrabFrameWait frame(grab.data(), container.scheduler(), context);
        const bool rendered = co_await frame;
        if (!rendered || context.abandoned)
            co_return std::nullopt;
        if (!avatar || !avatar->window() || avatar->width() <= 0 || avatar->height() <= 0)
            co_return std::nullopt;
        bytes = pngOf(grab->image());
    }
    if (bytes.isEmpty())
        co_return std::nullopt;
    QString failure;
    try {
        const QString path = QDir(Folders::temporary()).filePath(QStringLiteral("ostrel_rail_avatar.png"));
        failure = writeAvatar(path, bytes);
        if (failure.isEmpty())
            co_return path;
    } catch (const std::exception& error) {
        failure = QString::fromStdString(error.what());
    }
    logWarning("rail", QStringLiteral("profile avatar capture failed: ") + failure + QLatin1Char('\n') +
                           currentStackTrace().join(QLatin1Char('\n')));
    co_return std::nullopt;
}

QCoro::Task<void> captureRailAvatarSoon(StateContainer& container)
{
    QCoro::Task<std::optional<QString>> capturing = captureRailAvatar(container);
    co_await std::move(capturing);
}

} // namespace ostrel
