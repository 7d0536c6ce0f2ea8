// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/engine/mpv_engine.h"

#include "playback/playback_log.h"

#include <QCoroSignal>
#include <QMetaObject>
#include <QPointer>

#include <mpv/client.h>

#include <clocale>
#include <cmath>
#include <future>
#include <mutex>

namespace ostrel {
namespace {

using Micros = std::chrono::microseconds;

constexpr qsizetype maxLoadLogLines = 64;
// How long a first load waits for the player's video item to make its renderer.
constexpr std::chrono::milliseconds kRendererWait{1000};
constexpr qsizetype maxLogLineLength = 400;

// Reply ids of property observations; command and property replies count up from 1.
enum ObservedId : quint64 { observedBase = 1ull << 62 };

QVariant nodeToVariant(const mpv_node& node)
{
    switch (node.format) {
    case MPV_FORMAT_STRING:
    case MPV_FORMAT_OSD_STRING:
        return QString::fromUtf8(node.u.string);
    case MPV_FORMAT_FLAG:
        return bool(node.u.flag);
    case MPV_FORMAT_INT64:
        return qint64(node.u.int64);
    case MPV_FORMAT_DOUBLE:
        return node.u.double_;
    case MPV_FORMAT_NODE_ARRAY: {
        QVariantList list;
        for (int i = 0; i < node.u.list->num; ++i)
            list.append(nodeToVariant(node.u.list->values[i]));
        return list;
    }
    case MPV_FORMAT_NODE_MAP: {
        QVariantMap map;
        for (int i = 0; i < node.u.list->num; ++i)
            map.insert(QString::fromUtf8(node.u.list->keys[i]), nodeToVariant(node.u.list->values[i]));
        return map;
    }
    default:
        return {};
    }
}

// Owns the memory of a node tree built from a QVariant.
class NodeBuilder {
public:
    mpv_node build(const QVariant& value)
    {
        mpv_node node{};
        switch (value.typeId()) {
        case QMetaType::Bool:
            node.format = MPV_FORMAT_FLAG;
            node.u.flag = value.toBool() ? 1 : 0;
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            node.format = MPV_FORMAT_INT64;
            node.u.int64 = value.toLongLong();
            break;
        case QMetaType::Double:
            node.format = MPV_FORMAT_DOUBLE;
            node.u.double_ = value.toDouble();
            break;
        case QMetaType::QVariantList:
        case QMetaType::QStringList: {
            const QVariantList items = value.toList();
            auto& list = m_lists.emplace_back(std::make_unique<mpv_node_list>());
            auto& values = m_values.emplace_back(std::make_unique<mpv_node[]>(std::max<qsizetype>(items.size(), 1)));
            for (qsizetype i = 0; i < items.size(); ++i)
                values[i] = build(items[i]);
            list->num = int(items.size());
            list->values = values.get();
            list->keys = nullptr;
            node.format = MPV_FORMAT_NODE_ARRAY;
            node.u.list = list.get();
            break;
        }
        case QMetaType::QVariantMap: {
            const QVariantMap items = value.toMap();
            auto& list = m_lists.emplace_back(std::make_unique<mpv_node_list>());
            auto& values = m_values.emplace_back(std::make_unique<mpv_node[]>(std::max<qsizetype>(items.size(), 1)));
            auto& keys = m_keys.emplace_back(std::make_unique<char*[]>(std::max<qsizetype>(items.size(), 1)));
            int i = 0;
            for (auto it = items.begin(); it != items.end(); ++it, ++i) {
                keys[i] = store(it.key().toUtf8());
                values[i] = build(it.value());
            }
            list->num = i;
            list->values = values.get();
            list->keys = keys.get();
            node.format = MPV_FORMAT_NODE_MAP;
            node.u.list = list.get();
            break;
        }
        default:
            node.format = MPV_FORMAT_STRING;
            node.u.string = store(value.toString().toUtf8());
            break;
        }
        return node;
    }

private:
    char* store(QByteArray bytes)
    {
        m_strings.push_back(std::move(bytes));
        return m_strings.back().data();
    }

    std::list<QByteArray> m_strings;
    std::list<std::unique_ptr<mpv_node_list>> m_lists;
    std::list<std::unique_ptr<mpv_node[]>> m_values;
    std::list<std::unique_ptr<char*[]>> m_keys;
};

Micros secondsToMicros(const QVariant& value)
{
    bool ok = false;
    const double seconds = value.toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds < 0)
        return Micros(0);
    return Micros(qint64(std::llround(seconds * 1e6)));
}

QString secondsText(Micros value) { return QString::number(double(value.count()) / 1e6, 'f', 3); }

std::optional<QString> optionalText(const QVariantMap& map, const char* key)
{
    const auto it = map.find(QLatin1String(key));
    if (it == map.end() || it->toString().isEmpty())
        return std::nullopt;
    return it->toString();
}

EngineTracks tracksFromList(const QVariantList& list, EngineSelectedTracks& selected)
{
    EngineTracks tracks;
    selected = EngineSelectedTracks{QStringLiteral("no"), QStringLiteral("no"), QStringLiteral("no")};
    for (const QVariant& item : list) {
        const QVariantMap map = item.toMap();
        EngineTrack track;
        track.id = map.value(QStringLiteral("id")).toString();
        track.language = optionalText(map, "lang");
        track.title = optionalText(map, "title");
        track.codec = optionalText(map, "codec");
        track.isDefault = map.value(QStringLiteral("default")).toBool();
        track.selected = map.value(QStringLiteral("selected")).toBool();
        const QString type = map.value(QStringLiteral("type")).toString();
        if (type == QLatin1String("video")) {
            tracks.video.append(track);
            if (track.selected)
                selected.video = track.id;
        } else if (type == QLatin1String("audio")) {
            tracks.audio.append(track);
            if (track.selected)
                selected.audio = track.id;
        } else if (type == QLatin1String("sub")) {
            tracks.subtitle.append(track);
            if (track.selected)
                selected.subtitle = track.id;
        }
    }
    return tracks;
}

// A header name is an HTTP token; a value holds no line break or other control character
// (tabs aside), so it cannot end the header and start another.
bool isSafeHeader(const QString& name, const QString& value)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        const bool token = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                           QStringView(u"!#$%&'*+-.^_`|~").contains(c);
        if (!token)
            return false;
    }
    for (QChar c : value) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != '\t') || u == 0x7f)
            return false;
    }
    return true;
}

// The properties the engine state follows, in the order they are observed.
constexpr const char* statePropertyNames[] = {
    "pause",    "core-idle",          "paused-for-cache", "time-pos",
    "duration", "demuxer-cache-time", "track-list",       "video-params",
};

// A started handle with these options, or null when one is refused or the engine does not
// start (the engine made then starts its own and says why).
mpv_handle* startedHandle(const MpvOptions& options)
{
    mpv_handle* handle = mpv_create();
    if (!handle)
        return nullptr;
    for (const auto& [name, value] : options) {
        if (mpv_set_option_string(handle, name.constData(), value.constData()) < 0) {
            mpv_terminate_destroy(handle);
            return nullptr;
        }
    }
    if (mpv_initialize(handle) < 0) {
        mpv_terminate_destroy(handle);
        return nullptr;
    }
    return handle;
}

// The handle started ahead of its player, with its options.
struct SpareHandle {
    std::mutex mutex;
    MpvOptions options;
    std::future<mpv_handle*> handle;

    void drop()
    {
        if (!handle.valid())
            return;
        if (mpv_handle* started = handle.get())
            mpv_terminate_destroy(started);
    }
    ~SpareHandle() { drop(); }
};

SpareHandle& spareHandle()
{
    static SpareHandle spare;
    return spare;
}

// The spare handle when it was started with these options, else null.
mpv_handle* takeSpareHandle(const MpvOptions& options)
{
    SpareHandle& spare = spareHandle();
    std::lock_guard lock(spare.mutex);
    if (!spare.handle.valid() || spare.options != options)
        return nullptr;
    return spare.handle.get();
}

} // namespace

void MpvEngine::prepare(const MpvOptions& options)
{
    // Set here, on the UI thread: the engine refuses to start under another numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    SpareHandle& spare = spareHandle();
    std::lock_guard lock(spare.mutex);
    if (spare.handle.valid() && spare.options == options)
        return;
    spare.drop();
    spare.options = options;
    spare.handle = std::async(std::launch::async, [options] { return startedHandle(options); });
}

void MpvEngine::ReplyAwaiter::await_suspend(std::coroutine_handle<> handle)
{
    engine->m_replies[id] = [this, handle](Reply value) {
        reply = std::move(value);
        handle.resume();
    };
}

MpvEngine::Reply MpvEngine::ReplyAwaiter::await_resume()
{
    if (immediateError < 0)
        return Reply{immediateError, {}};
    return reply.value_or(Reply{MPV_ERROR_UNINITIALIZED, {}});
}

MpvOptions MpvEngine::appOptions()
{
    return {
        {"vo", "libmpv"},
        {"config", "no"},
        {"load-scripts", "no"},
        {"ytdl", "no"},
        {"osc", "no"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"terminal", "no"},
        {"idle", "yes"},
        {"keep-open", "no"},
        // A stream left for another is dropped at once: a live HLS reader waits for its next
        // segment and would hold up the new channel until the engine's grace period ends.
        {"demuxer-termination-timeout", "0"},
#ifdef Q_OS_LINUX
        // The engine's own order ends with a wrapper over these same outputs, which on a machine
        // without sound now and then takes a tenth of a second more to give up, at the click.
        // The silent output last keeps the audio track chosen and the clock running.
        {"ao", "pipewire,pulse,alsa,jack,null"},
#endif
    };
}

MpvOptions MpvEngine::headlessOptions()
{
    MpvOptions options = appOptions();
    options.append({{"vo", "null"}, {"ao", "null"}, {"untimed", "yes"}, {"ao-null-untimed", "yes"}});
    return options;
}

MpvEngine::MpvEngine(const MpvOptions& options, QObject* parent)
    : PlaybackEngine(parent)
    , m_drainQueued(std::make_shared<std::atomic_bool>(false))
{
    // The engine reads numbers with the C library and refuses to start under another locale.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* spare = takeSpareHandle(options);
    mpv_handle* raw = spare ? spare : mpv_create();
    if (!raw)
        throw EngineError(QStringLiteral("the media engine could not be created"), MPV_ERROR_NOMEM);
    // The wakeup callback runs on engine threads: it only queues one drain on the UI thread.
    // Its data lives as long as the handle; the callback is cleared before the handle goes.
    struct Wakeup {
        QPointer<MpvEngine> engine;
        std::shared_ptr<std::atomic_bool> queued;
    };
    auto* wakeup = new Wakeup{QPointer<MpvEngine>(this), m_drainQueued};
    m_handle = std::shared_ptr<mpv_handle>(raw, [wakeup](mpv_handle* h) {
        mpv_set_wakeup_callback(h, nullptr, nullptr);
        mpv_terminate_destroy(h);
        delete wakeup;
    });
    for (const auto& [name, value] : spare ? MpvOptions{} : options) {
        const int error = mpv_set_option_string(raw, name.constData(), value.constData());
        if (error < 0)
            throw EngineError(QStringLiteral("the media engine refused the option %1: %2")
                                  .arg(QString::fromUtf8(name), QString::fromUtf8(mpv_error_string(error))),
                              error);
    }
    for (const auto& [name, value] : options)
        if (name == "vo")
            m_drawsThroughRenderer = value == "libmpv";
    const int error = spare ? 0 : mpv_initialize(raw);
    if (error < 0)
        throw EngineError(
            QStringLiteral("the media engine did not start: %1").arg(QString::fromUtf8(mpv_error_string(error))),
            error);
    mpv_request_log_messages(raw, "warn");
    quint64 id = observedBase;
    for (const char* name : statePropertyNames)
        mpv_observe_property(raw, id++, name, MPV_FORMAT_NODE);
    mpv_set_wakeup_callback(
        raw,
        [](void* data) {
            auto* w = static_cast<Wakeup*>(data);
            if (w->queued->exchange(true))
                return;
            QMetaObject::invokeMethod(
                w->engine.data(),
                [engine = w->engine] {
                    if (engine)
                        engine->drainEvents();
                },
                Qt::QueuedConnection);
        },
        wakeup);
}

MpvEngine::~MpvEngine() { dispose(); }

void MpvEngine::dispose()
{
    if (!m_handle)
        return;
    mpv_handle* h = m_handle.get();
    mpv_set_wakeup_callback(h, nullptr, nullptr);
    mpv_command_string(h, "stop");
    m_handle.reset();
    m_confirmed.clear();
    failPendingReplies();
}

void MpvEngine::noteRenderer()
{
    if (m_hasRenderer)
        return;
    m_hasRenderer = true;
    emit rendererMade();
}

void MpvEngine::failPendingReplies()
{
    auto replies = std::move(m_replies);
    m_replies.clear();
    for (auto& [id, resume] : replies)
        resume(Reply{MPV_ERROR_UNINITIALIZED, {}});
}

void MpvEngine::scheduleDrain()
{
    if (m_drainQueued->exchange(true))
        return;
    QMetaObject::invokeMethod(this, &MpvEngine::drainEvents, Qt::QueuedConnection);
}

void MpvEngine::drainEvents()
{
    m_drainQueued->store(false);
    // A listener may dispose, or even destroy, the engine while an event is handled.
    const QPointer<MpvEngine> guard(this);
    while (guard && m_handle) {
        std::shared_ptr<mpv_handle> handle = m_handle;
        mpv_event* event = mpv_wait_event(handle.get(), 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
    // The engine hands out log lines only once no event is queued, so a failed load's own
    // lines (the HTTP status among them) follow its end: the failure is told once all are in.
    if (guard && m_handle && m_failedLoad)
        emitLoadFailure();
}

void MpvEngine::emitLoadFailure()
{
    QString text = QString::fromUtf8(mpv_error_string(*m_failedLoad));
    m_failedLoad.reset();
    if (!m_loadLog.isEmpty())
        text += QStringLiteral(": ") +
                m_loadLog.mid(std::max<qsizetype>(0, m_loadLog.size() - 8)).join(QStringLiteral("; "));
    emit errorOccurred(text);
}

void MpvEngine::handleEvent(const mpv_event& event)
{
    switch (event.event_id) {
    case MPV_EVENT_SET_PROPERTY_REPLY:
    case MPV_EVENT_COMMAND_REPLY:
    case MPV_EVENT_GET_PROPERTY_REPLY: {
        const auto it = m_replies.find(event.reply_userdata);
        if (it == m_replies.end())
            return;
        Reply reply{event.error, {}};
        if (event.event_id == MPV_EVENT_COMMAND_REPLY && event.data)
            reply.value = nodeToVariant(static_cast<mpv_event_command*>(event.data)->result);
        else if (event.event_id == MPV_EVENT_GET_PROPERTY_REPLY && event.data) {
            const auto* property = static_cast<mpv_event_property*>(event.data);
            if (property->format == MPV_FORMAT_NODE)
                reply.value = nodeToVariant(*static_cast<mpv_node*>(property->data));
        }
        auto resume = std::move(it->second);
        m_replies.erase(it);
        resume(std::move(reply));
        return;
    }
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto* property = static_cast<mpv_event_property*>(event.data);
        // A value the engine changes by itself ("pause", ...) is no longer known to be ours.
        m_confirmed.remove(QString::fromUtf8(property->name));
        QVariant value;
        if (property->format == MPV_FORMAT_NODE)
            value = nodeToVariant(*static_cast<mpv_node*>(property->data));
        handleProperty(QByteArray(property->name), value);
        return;
    }
    case MPV_EVENT_LOG_MESSAGE: {
        const auto* message = static_cast<mpv_event_log_message*>(event.data);
        const QString prefix = QString::fromUtf8(message->prefix);
        const QString level = QString::fromUtf8(message->level);
        QString text = QString::fromUtf8(message->text);
        while (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        if (m_loading || m_loadStarted || m_failedLoad) {
            if (m_loadLog.size() >= maxLoadLogLines)
                m_loadLog.removeFirst();
            m_loadLog.append(QStringLiteral("[%1] %2").arg(prefix, text.left(maxLogLineLength)));
        }
        // The transport's word that the server closed early; the end of file that follows is
        // then a cut, unless playback went on well past it (a server that resumed).
        if (m_loadStarted && prefix.startsWith(QLatin1String("ffmpeg")) &&
            text.contains(QLatin1String("Stream ends prematurely")))
            m_cutAt = position();
        // No sound output opened: the engine would try each of them again on every load, which
        // costs a zap up to a few hundred milliseconds. Its later loads play to a silent output.
        if (prefix == QLatin1String("cplayer") &&
            text.startsWith(QLatin1String("Could not open/initialize audio device")) && m_handle) {
            char value[] = "null";
            char* data = value;
            mpv_set_property_async(m_handle.get(), nextReplyId(), "ao", MPV_FORMAT_STRING, &data);
        }
        emit logMessage(prefix, level, text);
        return;
    }
    case MPV_EVENT_START_FILE: {
        const auto* start = static_cast<mpv_event_start_file*>(event.data);
        const qint64 entryId = start->playlist_entry_id;
        if (m_currentEntryId < 0 && m_loading)
            m_earlyEvents.append({entryId, true, 0, 0, -1, 0});
        else if (entryId == m_currentEntryId)
            m_loadStarted = true;
        return;
    }
    case MPV_EVENT_PLAYBACK_RESTART:
        if (m_loadStarted) {
            m_loading = false;
            updateBuffering();
            updatePlaying();
        }
        return;
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<mpv_event_end_file*>(event.data);
        if (m_currentEntryId < 0 && m_loading)
            m_earlyEvents.append({end->playlist_entry_id, false, end->reason, end->error, end->playlist_insert_id,
                                  end->playlist_insert_num_entries});
        else
            handleEndFile(end->reason, end->error, end->playlist_entry_id, end->playlist_insert_id,
                          end->playlist_insert_num_entries);
        return;
    }
    default:
        return;
    }
}

void MpvEngine::handleProperty(const QByteArray& name, const QVariant& value)
{
    if (name == "pause") {
        m_paused = value.toBool();
        updatePlaying();
    } else if (name == "core-idle") {
        m_coreIdle = !value.isValid() || value.toBool();
        updatePlaying();
    } else if (name == "paused-for-cache") {
        m_pausedForCache = value.toBool();
        updateBuffering();
        updatePlaying();
    } else if (!m_loadStarted) {
        // A value of the file being replaced, or of the gap before the new one starts.
    } else if (name == "time-pos") {
        if (value.isValid())
            setPositionState(secondsToMicros(value));
    } else if (name == "duration") {
        setDurationState(secondsToMicros(value));
    } else if (name == "demuxer-cache-time") {
        setBufferEndState(secondsToMicros(value));
    } else if (name == "track-list") {
        EngineSelectedTracks selected;
        const EngineTracks tracks = tracksFromList(value.toList(), selected);
        setTracksState(tracks);
        if (selected.audio == QLatin1String("no") && tracks.audio.isEmpty())
            selected.audio = QStringLiteral("auto");
        setSelectedTracksState(selected);
    } else if (name == "video-params") {
        const QVariantMap map = value.toMap();
        EngineVideoParams params;
        params.width = map.value(QStringLiteral("w")).toInt();
        params.height = map.value(QStringLiteral("h")).toInt();
        params.transfer = map.value(QStringLiteral("gamma")).toString();
        params.primaries = map.value(QStringLiteral("primaries")).toString();
        setVideoParamsState(params);
    }
    emit propertyChanged(QString::fromUtf8(name), value);
}

void MpvEngine::handleEndFile(int reason, int error, qint64 entryId, qint64 insertId, int insertCount)
{
    // The end of a file an open replaced, or of a load already superseded.
    if (entryId != m_currentEntryId || m_currentEntryId < 0)
        return;
    if (reason == MPV_END_FILE_REASON_REDIRECT && insertCount > 0) {
        // The address was a playlist: its first entry plays next, as the same load.
        m_currentEntryId = insertId;
        m_loadStarted = false;
        m_loading = true;
        updateBuffering();
        return;
    }
    if (reason == MPV_END_FILE_REASON_REDIRECT) {
        // A playlist with nothing the engine would play (or may play: local files and other
        // unsafe entries of a remote playlist are refused).
        reason = MPV_END_FILE_REASON_ERROR;
        error = MPV_ERROR_NOTHING_TO_PLAY;
    }
    const bool wasStarted = m_loadStarted;
    // Without a sound device the picture plays on, but the engine still ends the file with the
    // sound's failure: once it played, that end is an ordinary one (or a cut).
    if (reason == MPV_END_FILE_REASON_ERROR && error == MPV_ERROR_AO_INIT_FAILED && wasStarted && !m_loading)
        reason = MPV_END_FILE_REASON_EOF;
    m_loadStarted = false;
    m_loading = false;
    m_currentEntryId = -1;
    setPlayingState(false);
    updateBuffering();
    if (reason == MPV_END_FILE_REASON_ERROR) {
        m_failedLoad = error;
        scheduleDrain();
        return;
    }
    if (reason != MPV_END_FILE_REASON_EOF || !wasStarted)
        return;
    // A server that drops the connection mid-file without range support ends the file as an
    // ordinary end: it counts as finished only near its duration. Live media has none.
    const Micros total = duration();
    const Micros reached = position();
    const Micros tolerance = std::max(Micros(3'000'000), total / 50);
    const bool cut = m_cutAt && reached < *m_cutAt + Micros(5'000'000);
    m_cutAt.reset();
    if (cut || (total > Micros(0) && reached + tolerance < total)) {
        emit errorOccurred(
            QStringLiteral("%1 at %2 s of %3 s").arg(cutShortPrefix, secondsText(reached), secondsText(total)));
        return;
    }
    setCompletedState(true);
}

void MpvEngine::updatePlaying()
{
    setPlayingState(m_loadStarted && !m_loading && !m_paused && !m_coreIdle && !m_pausedForCache);
}

void MpvEngine::updateBuffering() { setBufferingState(m_loading || (m_loadStarted && m_pausedForCache)); }

void MpvEngine::observe(const QByteArray& name)
{
    if (m_handle)
        mpv_observe_property(m_handle.get(), observedBase / 2 + nextReplyId(), name.constData(), MPV_FORMAT_NODE);
}

QCoro::Task<MpvEngine::Reply> MpvEngine::setProperty(QByteArray key, int format, void* data)
{
    // Until it is handed media the engine waits idle for requests and takes a property at once:
    // no round trip through the event loop, which a busy UI thread makes long for each of the
    // dozen properties set before the first load.
    if (!m_mediaHanded)
        co_return Reply{mpv_set_property(m_handle.get(), key.constData(), mpv_format(format), data), {}};
    const quint64 id = nextReplyId();
    const int start = mpv_set_property_async(m_handle.get(), id, key.constData(), mpv_format(format), data);
    co_return co_await awaitReply(id, start);
}

QCoro::Task<void> MpvEngine::setEngineProperty(QString name, QString value)
{
    if (!m_handle)
        throw EngineError(QStringLiteral("the media engine is gone"), MPV_ERROR_UNINITIALIZED);
    // A value the engine already took from us is not sent again: every open sets its dozen
    // options, and each round trip to the engine delays the load.
    if (const auto it = m_confirmed.constFind(name); it != m_confirmed.constEnd() && *it == QVariant(value))
        co_return;
    m_confirmed.remove(name);
    const QByteArray key = name.toUtf8();
    QByteArray text = value.toUtf8();
    char* data = text.data();
    const Reply reply = co_await setProperty(key, MPV_FORMAT_STRING, &data);
    if (reply.error < 0)
        throw EngineError(
            QStringLiteral("setting %1 failed: %2").arg(name, QString::fromUtf8(mpv_error_string(reply.error))),
            reply.error);
    m_confirmed.insert(name, QVariant(value));
}

QCoro::Task<void> MpvEngine::setNodeProperty(QString name, QVariant value)
{
    if (!m_handle)
        throw EngineError(QStringLiteral("the media engine is gone"), MPV_ERROR_UNINITIALIZED);
    if (const auto it = m_confirmed.constFind(name); it != m_confirmed.constEnd() && *it == value)
        co_return;
    m_confirmed.remove(name);
    const QByteArray key = name.toUtf8();
    NodeBuilder builder;
    mpv_node node = builder.build(value);
    const Reply reply = co_await setProperty(key, MPV_FORMAT_NODE, &node);
    if (reply.error < 0)
        throw EngineError(
            QStringLiteral("setting %1 failed: %2").arg(name, QString::fromUtf8(mpv_error_string(reply.error))),
            reply.error);
    m_confirmed.insert(name, value);
}

QCoro::Task<QVariant> MpvEngine::getProperty(QString name)
{
    if (!m_handle)
        throw EngineError(QStringLiteral("the media engine is gone"), MPV_ERROR_UNINITIALIZED);
    const QByteArray key = name.toUtf8();
    const quint64 id = nextReplyId();
    const int start = mpv_get_property_async(m_handle.get(), id, key.constData(), MPV_FORMAT_NODE);
    Reply reply = co_await awaitReply(id, start);
    if (reply.error < 0)
        throw EngineError(
            QStringLiteral("reading %1 failed: %2").arg(name, QString::fromUtf8(mpv_error_string(reply.error))),
            reply.error);
    co_return reply.value;
}

QCoro::Task<QVariant> MpvEngine::command(QVariantList arguments)
{
    // Any command may change options behind the values kept as confirmed.
    m_confirmed.clear();
    return runCommand(std::move(arguments));
}

QCoro::Task<QVariant> MpvEngine::runCommand(QVariantList arguments)
{
    if (!m_handle)
        throw EngineError(QStringLiteral("the media engine is gone"), MPV_ERROR_UNINITIALIZED);
    NodeBuilder builder;
    mpv_node node = builder.build(arguments);
    const quint64 id = nextReplyId();
    const int start = mpv_command_node_async(m_handle.get(), id, &node);
    Reply reply = co_await awaitReply(id, start);
    if (reply.error < 0) {
        const QString name = arguments.isEmpty() ? QString() : arguments.first().toString();
        throw EngineError(
            QStringLiteral("the command %1 failed: %2").arg(name, QString::fromUtf8(mpv_error_string(reply.error))),
            reply.error);
    }
    co_return reply.value;
}

QCoro::Task<void> MpvEngine::open(EngineMedia media)
{
    const quint64 serial = ++m_loadSerial;
    m_currentEntryId = -1;
    m_loadStarted = false;
    m_loading = true;
    m_loadLog.clear();
    m_failedLoad.reset();
    m_earlyEvents.clear();
    m_cutAt.reset();
    resetMediaState();
    updateBuffering();

    // The user agent has its own option; the other headers go as a list of whole entries, so a
    // comma inside a value stays in that value. Line breaks would let a value add headers.
    QString userAgent;
    QVariantList fields;
    for (auto it = media.headers.begin(); it != media.headers.end(); ++it) {
        if (!isSafeHeader(it.key(), it.value())) {
            logWarning(
                lcPlayback(),
                QStringLiteral("engine: header %1 dropped: its name or value holds characters a header cannot carry")
                    .arg(it.key().left(64)));
            continue;
        }
        if (it.key().compare(QLatin1String("user-agent"), Qt::CaseInsensitive) == 0)
            userAgent = it.value();
        else
            fields.append(QStringLiteral("%1: %2").arg(it.key(), it.value()));
    }
    co_await setEngineProperty(QStringLiteral("user-agent"),
                               userAgent.isEmpty() ? QStringLiteral("libmpv") : userAgent);
    co_await setNodeProperty(QStringLiteral("http-header-fields"), QVariant(fields));

    // The video output starts with the first file and takes the renderer there is then: a
    // load sent before the player's video item made its renderer would play without a picture.
    if (!m_mediaHanded && m_drawsThroughRenderer && !m_hasRenderer) {
        co_await qCoro(this, &MpvEngine::rendererMade, kRendererWait);
        if (serial != m_loadSerial)
            co_return;
    }
    m_mediaHanded = true;
    QVariantList arguments{QStringLiteral("loadfile"), media.url, QStringLiteral("replace")};
    if (media.start)
        arguments.append(QStringLiteral("start=%1").arg(secondsText(*media.start)));
    const QVariant result = co_await runCommand(arguments);
    if (serial != m_loadSerial)
        co_return;
    m_currentEntryId = result.toMap().value(QStringLiteral("playlist_entry_id"), -1).toLongLong();
    // Events of this entry that came before the engine said which entry it is.
    const auto early = std::move(m_earlyEvents);
    m_earlyEvents.clear();
    for (const EarlyEvent& event : early) {
        if (event.entryId != m_currentEntryId)
            continue;
        if (event.started)
            m_loadStarted = true;
        else
            handleEndFile(event.reason, event.error, event.entryId, event.insertId, event.insertCount);
    }
}

QCoro::Task<void> MpvEngine::seek(Micros position)
{
    QVariantList arguments{QStringLiteral("seek"), secondsText(position), QStringLiteral("absolute")};
    co_await runCommand(std::move(arguments));
}

QCoro::Task<void> MpvEngine::setPaused(bool paused)
{
    QString name = QStringLiteral("pause");
    QString value = paused ? QStringLiteral("yes") : QStringLiteral("no");
    co_await setEngineProperty(std::move(name), std::move(value));
}

QCoro::Task<void> MpvEngine::stop()
{
    QVariantList arguments{QStringLiteral("stop")};
    co_await runCommand(std::move(arguments));
}

} // namespace ostrel
