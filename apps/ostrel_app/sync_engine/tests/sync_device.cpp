// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// sync-device FOLDER BASE
//
// One installation of the app in a process of its own: its data folder, its keychain, its
// client of the makers' server at BASE, and the app's sync queue, engine and stores. It reads
// one command a line on standard input and answers each with one JSON line:
//   signup EMAIL PASSWORD        the account, a profile "Main" chosen: {"profile": id}
//   signin EMAIL PASSWORD ID     signed in, profile ID chosen
//   star ID                      the film's favourite toggled
//   progress ID SECONDS          the film watched up to SECONDS (of 7200)
//   setting adaptive_streaming true|false
//   source ID NAME               a playlist source added
//   channel SOURCE CHANNEL       the source's last live channel
//   bind CHANNEL GUIDE KEY SOURCE  the channel bound to a guide's channel
//   sync                         one round whatever the back-off
//   state                        favourites, unfinished films, the setting, sources, last
//                                channels, guide bindings and the outbox
//   quit
// Each answer has "ok"; a failure adds "error".

#include "sync_engine/sync_engine_state.h"
#include "sync_engine/tests/sync_installation.h"

#include "account/account_scope.h"
#include "account/account_session.h"
#include "account/user_data_stores.h"
#include "core/app_error.h"
#include "core/enum_text.h"
#include "core/run_detached.h"
#include "folders/folders.h"
#include "guide/guide_bindings.h"
#include "guide/guide_bindings_state.h"
#include "launcher/playback_progress.h"
#include "live/live_state_holders.h"
#include "preferences/preferences.h"
#include "settings/local_settings_store.h"
#include "settings/settings_state.h"
#include "settings/settings_updates.h"
#include "sources/source_records_store.h"
#include "sources/source_state.h"
#include "sync/favorites_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>

#include <cstdio>
#include <deque>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

using namespace ostrel;

namespace {

// Drives one app installation from standard input: a reader thread posts each line to the main
// thread, where Commands queues it, runCommand carries it out through the stores in the container,
// and the result is printed as JSON. Commands run strictly one after another, since a later one
// may rely on what an earlier one stored. Device holds the state they share, and signup or signin
// comes first because it gives the account and profile that the sync queue's scope is made of.
// Standard output carries the answers alone, while diagnostics go to standard error. On quit or
// end of input, main closes the sync queue and then flushes the preferences.
class LoggingReporter : public AppErrorReporter {
public:
    void reportOperationFailure(std::exception_ptr error, const QString& operation, const QVariantMap&, bool,
                                const QStringList&) override
    {
        std::fprintf(stderr, "sync-device: %s: %s\n", qPrintable(operation), qPrintable(errorText(error)));
    }
};

// The installation and the reporter it logs through.
struct Device {
    Device(const QString& folder, const QString& base)
        : installation(folder, base, reporter)
        , preferences(installation.preferences)
        , client(installation.client)
        , container(installation.container)
    {
    }

    // Declared before the installation because members are built in this order and the
    // installation's constructor takes a reference to it; it is also destroyed after the
    // installation.
    LoggingReporter reporter;
    SyncInstallation installation;
    // This and the two members below are references into the installation, not copies, so they
    // show whatever it holds at the moment.
    Preferences& preferences;
    std::shared_ptr<ApiClient>& client;
    std::unique_ptr<StateContainer>& container;
};

// Builds the same provider and media type as the star command writes, so a film is named by its
// content id alone in both commands.
WatchProgressKey filmKey(QString contentId)
{
    return WatchProgressKey{QStringLiteral("tmdb"), QStringLiteral("movie"), std::move(contentId), std::nullopt,
                            std::nullopt};
}

// The profile is named "Main" here whatever its id, so a signin needs no lookup of the name.
QCoro::Task<void> chooseProfile(Device* device, QString profileId)
{
    co_await device->installation.chooseProfile(std::move(profileId), QStringLiteral("Main"));
}

// Gathers each part from its own store, one await after another. The objects are keyed by id, so a
// record appearing twice under one id would show as its last value.
QCoro::Task<QJsonObject> stateOf(Device* device)
{
    QJsonObject favourites;
    for (const FavoriteRecord& record : co_await device->container->read(favoritesStoreState)->loadAllFavorites())
        favourites.insert(record.contentId, enumName(record.syncState));
    QJsonObject progress;
    const std::shared_ptr<LauncherProgress> launcher = device->container->read(launcherProgressSource);
    // Positions are kept in microseconds and shown in whole seconds, the rest cut off: 90,500,000
    // gives 90.
    for (const WatchProgressRecord& record : co_await launcher->store->loadContinueWatching())
        progress.insert(record.key.contentId,
                        QJsonObject{{QStringLiteral("seconds"), qint64(record.position.count() / 1'000'000)},
                                    {QStringLiteral("state"), enumName(record.syncState)}});
    const std::shared_ptr<SyncQueueStore> queue = device->container->read(syncQueueStoreState);
    // The count is for one scope, and a scope exists only once both an account and a profile are
    // given, so state comes after signup or signin.
    const int outbox = co_await queue->countSyncOutbox(*queue->syncScope());
    // Three outcomes are kept apart: true, false, and never set, which is answered as null.
    const std::optional<bool> adaptive =
        device->preferences.readBool(*settingsKeyForSyncedField(u"adaptive_streaming"));
    QJsonObject sources;
    for (const SourceRecord& source :
         co_await device->container->read(sourceRecordsStoreHolder)->listVisibleSourceRecords())
        sources.insert(source.id, source.name);
    QJsonObject channels;
    const QHash<QString, QJsonObject> last = co_await readLastChannelMap(device->container->read(lastLiveChannelStore));
    for (auto it = last.begin(); it != last.end(); ++it)
        channels.insert(it.key(), it.value().value(QStringLiteral("channelId")));
    QJsonObject bindings;
    const QHash<QString, ChannelGuideBinding> bound =
        co_await device->container->read(channelGuideBindingStoreState)->loadChannelGuideBindings();
    for (auto it = bound.begin(); it != bound.end(); ++it)
        bindings.insert(it.key(), it.value().guideChannelKey);
    co_return QJsonObject{{QStringLiteral("favorites"), favourites},
                          {QStringLiteral("progress"), progress},
                          {QStringLiteral("sources"), sources},
                          {QStringLiteral("channels"), channels},
                          {QStringLiteral("bindings"), bindings},
                          {QStringLiteral("adaptive_streaming"), adaptive ? QJsonValue(*adaptive) : QJsonValue()},
                          {QStringLiteral("outbox"), outbox}};
}

// A command matches by its verb and its exact number of words. Words are split at spaces, so
// "source s1 My List" has four words instead of three and ends as UNKNOWN_COMMAND, as does a blank
// line. Failures leave as exceptions, which drain turns into an answer.
QCoro::Task<QJsonObject> runCommand(Device* device, QStringList words)
{
    const QString verb = words.value(0);
    QJsonObject answer;
    if (verb == u"signup" && words.size() == 3) {
        co_await device->container->notifier(accountSessionState)
            .signUpWithEmail(QStringLiteral("Ostrel Linux"), words[1], words[2]);
        // The new account gets its profile from the server, and the id goes into the answer so
        // that a second device can pass it to signin.
        const QJsonObject profile = co_await device->client->apiSendJson(
            QStringLiteral("/v1/me/profiles"), true, QJsonObject{{QStringLiteral("name"), QStringLiteral("Main")}});
        const QString id = profile.value(QStringLiteral("id")).toString();
        co_await chooseProfile(device, id);
        answer.insert(QStringLiteral("profile"), id);
    } else if (verb == u"signin" && words.size() == 4) {
        co_await device->container->notifier(accountSessionState)
            .signInWithEmail(QStringLiteral("Ostrel Linux"), words[1], words[2]);
        co_await chooseProfile(device, words[3]);
    } else if (verb == u"star" && words.size() == 2) {
        // The store toggles the row, so the same star sent twice takes the film out again. The
        // time written is the real clock's.
        FavoriteRecord record;
        record.provider = QStringLiteral("tmdb");
        record.mediaType = QStringLiteral("movie");
        record.contentId = words[1];
        record.updatedAt = Clock::system().now();
        record.snapshot.title = QStringLiteral("Film ") + words[1];
        co_await device->container->read(favoritesStoreState)->toggleFavoriteRow(record);
    } else if (verb == u"progress" && words.size() == 3) {
        ProgressWrite write;
        write.key = filmKey(words[1]);
        // Seconds become microseconds: 600 gives 600,000,000. A word that is no number reads as 0.
        write.position = Micros(words[2].toLongLong() * 1'000'000);
        // The LL suffix matters: 7,200,000,000 does not fit a 32-bit int.
        write.duration = Micros(7200LL * 1'000'000);
        write.snapshot.title = QStringLiteral("Film ") + words[1];
        write.rewound = true;
        co_await device->container->read(launcherProgressSource)->store->savePlaybackProgress(write);
    } else if (verb == u"setting" && words.size() == 3 && words[1] == u"adaptive_streaming") {
        ContainerSettingsState settings(*device->container);
        // Any word other than "true" switches the setting off.
        co_await setAdaptiveStreaming(&settings, words[2] == u"true");
    } else if (verb == u"source" && words.size() == 3) {
        SourceRecord source;
        source.id = words[1];
        source.name = words[2];
        source.type = SourceKind::m3u();
        source.configValues.insert(QStringLiteral("url"), QStringLiteral("http://127.0.0.1:1/list.m3u"));
        co_await device->container->read(sourceRecordsStoreHolder)->upsertSourceRecord(source);
    } else if (verb == u"channel" && words.size() == 3) {
        LastLiveChannel channel;
        channel.sourceId = words[1];
        channel.channelId = words[2];
        channel.channelName = words[2];
        co_await saveLastLiveChannel(device->container->read(lastLiveChannelStore), channel);
    } else if (verb == u"bind" && words.size() == 5) {
        co_await device->container->read(channelGuideBindingStoreState)
            ->saveChannelGuideBinding(ChannelGuideBinding{words[1], words[2], words[3], words[4]});
    } else if (verb == u"sync" && words.size() == 1) {
        // The engine's tests await this same call through refused pushes and read the outcome
        // elsewhere, so "ok" means that the round ended, not that the server took the writes; the
        // outbox count in state tells that.
        co_await device->container->read(syncEngineState)->forceSyncRun();
    } else if (verb == u"state" && words.size() == 1) {
        answer = co_await stateOf(device);
    } else {
        throw AppError(QStringLiteral("UNKNOWN_COMMAND"), words.join(QLatin1Char(' ')));
    }
    co_return answer;
}

// Commands one after another, in the order they came.
class Commands {
public:
    explicit Commands(Device* device)
        : m_device(device)
    {
    }
    void add(QString line)
    {
        // The line is stored before the check, so a drain already under way picks it up in its
        // loop. Otherwise a new drain starts, and it sets m_busy before its first await, so two
        // never run together.
        m_lines.push_back(std::move(line));
        if (!m_busy)
            runDetached(m_device->reporter, QStringLiteral("sync-device commands"), drain(this));
    }

private:
    static QCoro::Task<void> drain(Commands* self)
    {
        self->m_busy = true;
        while (!self->m_lines.empty()) {
            // Copied and removed before any await, because add may push more lines while a command
            // is waiting.
            const QString line = self->m_lines.front();
            self->m_lines.pop_front();
            const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Quit waits its turn, so the commands before it have been answered. It prints no
            // answer itself and leaves m_busy set, so lines after it start no new drain.
            if (words.value(0) == u"quit") {
                QCoreApplication::quit();
                co_return;
            }
            QJsonObject answer;
            try {
                answer = co_await runCommand(self->m_device, words);
                answer.insert(QStringLiteral("ok"), true);
            } catch (...) {
                // The whole answer is replaced, so a failed command shows no half-filled fields.
                answer = QJsonObject{{QStringLiteral("ok"), false},
                                     {QStringLiteral("error"), errorText(std::current_exception())}};
            }
            // Compact JSON has no line breaks and escapes those inside strings, so an error text
            // of several lines still makes one line of output.
            std::printf("%s\n", QJsonDocument(answer).toJson(QJsonDocument::Compact).constData());
            // Output to a pipe is buffered in blocks; without the flush, a driver waiting for this
            // answer would stay blocked.
            std::fflush(stdout);
        }
        self->m_busy = false;
    }

    Device* m_device;
    std::deque<QString> m_lines;
    bool m_busy = false;
};

// The flag is set on failure too, since main loops until it is true. The queue is taken by value,
// which keeps the store alive until its close has ended.
QCoro::Task<void> closeQueue(std::shared_ptr<SyncQueueStore> queue, bool* closed)
{
    try {
        co_await queue->close();
    } catch (...) {
        std::fprintf(stderr, "sync-device: the sync queue did not close\n");
    }
    *closed = true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: sync-device FOLDER BASE\n");
        return 2;
    }
    // Every file of the app's stays inside the device's folder.
    ScopedFoldersRoot root(args[1]);
    Device device(args[1], args[2]);
    Commands commands(&device);
    // Standard input is read on a thread of its own; each line is handled on the UI thread.
    std::thread reader([&app, &commands] {
        std::string line;
        while (std::getline(std::cin, line)) {
            const QString text = QString::fromStdString(line).trimmed();
            // The text is captured by value because the loop reuses its line for the next read.
            QMetaObject::invokeMethod(
                &app, [&commands, text] { commands.add(text); }, Qt::QueuedConnection);
        }
        // The end of input acts as a quit, queued behind the lines already read, so the process
        // ends when its driver closes the pipe.
        QMetaObject::invokeMethod(
            &app, [&commands] { commands.add(QStringLiteral("quit")); }, Qt::QueuedConnection);
    });
    // Detached, not joined: after a quit command the thread may still be blocked reading an input
    // that stays open, and a join would wait for it.
    reader.detach();
    const int code = app.exec();
    // Reading the store would create it, so a run that never used the queue skips the close.
    if (device.container->exists(syncQueueStoreState)) {
        bool closed = false;
        runDetached(device.reporter, QStringLiteral("sync-device close"),
                    closeQueue(device.container->read(syncQueueStoreState), &closed));
        // The app's event loop has ended by now, so events are processed here by hand to let the
        // close finish.
        while (!closed)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    device.preferences.flush();
    return code;
}
