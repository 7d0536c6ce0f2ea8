// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/rail_avatar_capture.h"

#include "account/account_log.h"
#include "async/one_shot.h"
#include "clock/clock.h"
#include "core/app_wide_state.h"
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

#include <memory>

namespace ostrel {

namespace {

// Renders the rail's avatar item to an image and stores it as a PNG file. captureRailAvatar
// requests the grab and waits in grabFrameWait for the frame or the time-out, whichever comes
// first; pngOf then encodes the image and writeAvatar puts it on disk. The context ties the
// capture to its wait: the time-out marks it abandoned, and the capture stops there. A missing
// item, a late frame or an empty image ends without a log line, while a failed write is logged.
constexpr Millis frameWaitLimit{250};
constexpr qreal pixelRatio = 2;

// True once the grab's frame has been rendered, false when the time-out came first. The answer
// is set through the event loop, never inside the grab's own signal.
OneShot<bool> grabFrameWait(QQuickItemGrabResult* grab, Scheduler& scheduler, RailAvatarCaptureContext* context)
{
    struct Wait {
        bool finished = false;
        TimerHandle timeout;
        QMetaObject::Connection ready;
    };
    OneShot<bool> rendered;
    auto wait = std::make_shared<Wait>();
    auto finish = [wait, rendered](bool frame) {
        // Both the grab and the timer end up here; the first one wins and releases the other, so
        // the answer is set once.
        if (wait->finished)
            return;
        wait->finished = true;
        wait->timeout.cancel();
        QObject::disconnect(wait->ready);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [rendered, frame] { rendered.set(frame); }, Qt::QueuedConnection);
    };
    wait->ready = QObject::connect(grab, &QQuickItemGrabResult::ready, grab, [finish] { finish(true); });
    wait->timeout =
        scheduler.singleShot(frameWaitLimit, [finish, context] { finish(railAvatarFrameWaitTimedOut(*context)); });
    return rendered;
}

QByteArray pngOf(QImage image)
{
    // Sets only the scale recorded on this by-value copy; the pixels stay as they were grabbed.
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
    // QSaveFile replaces the target only at commit, so a failed open or a short write leaves the
    // previous avatar file as it was.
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

QCoro::Task<std::optional<QString>> captureRailAvatar(StateContainer* container)
{
    // Declared outside the block so that the bytes outlive it, while the grab result and its image
    // are released before the file is written.
    QByteArray bytes;
    {
        // A QPointer, because the item can be deleted during the wait below; it then reads as
        // null.
        QPointer<QQuickItem> avatar = qobject_cast<QQuickItem*>(container->read(railProfileAvatarKey)->holder.data());
        if (!avatar || !avatar->window() || avatar->width() <= 0 || avatar->height() <= 0)
            co_return std::nullopt;
        // The grab size is in pixels: an item of 40 by 40 gives an image of 80 by 80.
        const QSize size = (avatar->size() * pixelRatio).toSize();
        QSharedPointer<QQuickItemGrabResult> grab = avatar->grabToImage(size);
        if (!grab)
            co_return std::nullopt;
        RailAvatarCaptureContext context;
        const bool rendered = co_await grabFrameWait(grab.data(), container->scheduler(), &context);
        if (!rendered || context.abandoned)
            co_return std::nullopt;
        // Checked again after the wait, during which the item may have been deleted, taken out of
        // its window or shrunk to nothing.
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
    logWarning(lcAccount(), QStringLiteral("rail: profile avatar capture failed: ") + failure + QLatin1Char('\n') +
                                currentStackTrace().join(QLatin1Char('\n')));
    co_return std::nullopt;
}

QCoro::Task<void> captureRailAvatarSoon(StateContainer* container)
{
    QCoro::Task<std::optional<QString>> capturing = captureRailAvatar(container);
    co_await std::move(capturing);
}

} // namespace ostrel
