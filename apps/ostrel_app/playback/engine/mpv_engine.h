// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "playback/engine/playback_engine.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <unordered_map>

#ifndef Q_MOC_RUN
#include <coroutine>
#endif

struct mpv_handle;
struct mpv_event;

namespace ostrel {

// Opens the engine's library on a background thread, once: the pages a playback starts from
// call it, so that the first playback does not wait for the library to load.
void prepareMediaEngine();

using MpvOptions = QList<QPair<QByteArray, QByteArray>>;

// The libmpv player: one handle per player. Its events are drained on the UI thread whenever
// the engine's wakeup callback fires; observed properties become the PlaybackEngine state and
// signals, other observed properties come out as propertyChanged.
//
// Each open is one load: what the engine reports for an earlier load (a replaced file's end,
// late property values) is dropped, and the engine's log lines of the load are kept so that a
// failure can say what the engine saw (an HTTP status only shows there).
class MpvEngine : public PlaybackEngine {
    Q_OBJECT

public:
    // Options are set before the handle starts; a later entry for a name wins.
    explicit MpvEngine(const MpvOptions& options = appOptions(), QObject* parent = nullptr);
    ~MpvEngine() override;

    // The app's: video through the render API, the engine's own input, scripts, configuration
    // files and online helpers off.
    static MpvOptions appOptions();
    // No picture, no sound, no waiting for the clock: media plays through as fast as it
    // decodes. For tests and benchmarks.
    static MpvOptions headlessOptions();
    // Starts a handle with these options on a worker thread, for the next engine made with the
    // same options: a press on Play makes its engine while the player's page is being made.
    static void prepare(const MpvOptions& options = appOptions());

    bool isLibmpv() const override { return true; }

#ifndef Q_MOC_RUN
    QCoro::Task<void> setEngineProperty(QString name, QString value) override;
    QCoro::Task<void> open(EngineMedia media) override;
    QCoro::Task<void> seek(Micros position) override;
    QCoro::Task<void> setPaused(bool paused) override;
    QCoro::Task<void> stop() override;

    // A property set from a QVariant (lists and maps become engine nodes).
    QCoro::Task<void> setNodeProperty(QString name, QVariant value);
    QCoro::Task<QVariant> getProperty(QString name);
    // A command with its arguments; answers the command's result.
    QCoro::Task<QVariant> command(QVariantList arguments);
#endif
    // Reports later changes of the property through propertyChanged.
    void observe(const QByteArray& name);
    void dispose() override;
    // A video item made its renderer on this engine's handle: the first load may go.
    void noteRenderer();

    // The handle, shared with render contexts, which must be freed before it.
    std::shared_ptr<mpv_handle> sharedHandle() const { return m_handle; }
    // Warning and error lines of the current load, oldest first, as "[prefix] text".
    QStringList loadLog() const { return m_loadLog; }
    bool isDisposed() const { return !m_handle; }

signals:
    void propertyChanged(const QString& name, const QVariant& value);
    void rendererMade();

private:
#ifndef Q_MOC_RUN
    struct Reply {
        int error = 0;
        QVariant value;
    };
    struct ReplyAwaiter {
        MpvEngine* engine;
        quint64 id;
        int immediateError;
        std::optional<Reply> reply;
        bool await_ready() const noexcept { return immediateError < 0; }
        void await_suspend(std::coroutine_handle<> handle);
        Reply await_resume();
    };
    ReplyAwaiter awaitReply(quint64 id, int startError) { return ReplyAwaiter{this, id, startError, {}}; }
    QCoro::Task<QVariant> runCommand(QVariantList arguments);
    // A property of the engine's format (mpv_format), its value at data.
    QCoro::Task<Reply> setProperty(QByteArray key, int format, void* data);
#endif

    void scheduleDrain();
    void drainEvents();
    void emitLoadFailure();
    void handleEvent(const mpv_event& event);
    void handleProperty(const QByteArray& name, const QVariant& value);
    void handleEndFile(int reason, int error, qint64 entryId, qint64 insertId = -1, int insertCount = 0);
    void updatePlaying();
    void updateBuffering();
    void failPendingReplies();
    quint64 nextReplyId() { return ++m_lastReplyId; }

    std::shared_ptr<mpv_handle> m_handle;
    std::shared_ptr<std::atomic_bool> m_drainQueued;
    std::unordered_map<quint64, std::function<void(Reply)>> m_replies;
    quint64 m_lastReplyId = 0;

    // The load the engine state belongs to: the playlist entry of the latest open, once the
    // engine said which one it is, and whether that entry has started.
    quint64 m_loadSerial = 0;
    // Whether a load was ever asked of the engine: before it, it sits idle.
    bool m_mediaHanded = false;
    // Pictures go through a renderer a video item makes ("vo" libmpv), and whether it has one.
    bool m_drawsThroughRenderer = false;
    bool m_hasRenderer = false;
    qint64 m_currentEntryId = -1;
    bool m_loadStarted = false;
    bool m_loading = false;
    QStringList m_loadLog;
    struct EarlyEvent {
        qint64 entryId;
        bool started;
        int reason;
        int error;
        qint64 insertId;
        int insertCount;
    };
    QList<EarlyEvent> m_earlyEvents;
    // Position when the transport reported that the server closed before the end.
    std::optional<Micros> m_cutAt;
    // Property values the engine confirmed, by name, as set through this wrapper.
    QHash<QString, QVariant> m_confirmed;
    // The engine's error code of a failed load whose failure is not told yet.
    std::optional<int> m_failedLoad;

    bool m_paused = false;
    bool m_coreIdle = true;
    bool m_pausedForCache = false;
};

} // namespace ostrel
