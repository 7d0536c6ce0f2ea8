// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "updates/update_check.h"

#include "account/api_client.h"
#include "core/app_error_reporter.h"
#include "core/app_services.h"
#include "core/enum_text.h"
#include "core/run_detached.h"
#include "core/stack_trace.h"
#include "package_info/package_info.h"
#include "preferences/preferences.h"
#include "updates/updates_log.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QPointer>

#ifndef OSTREL_UPDATE_DISTRIBUTION
// Asks the server for an update, verifies the signed manifest, decides what it means for the
// installed build and stores what must outlast a restart. A check runs from the notifier's build
// or from checkAppUpdate through checkOutcome and loadAppUpdateSnapshot to fetchVerifiedUpdate,
// and its result reaches the holder unless a later check has begun. A required update is stored as
// a lock, which still applies when a later request fails, until the installed build reaches its
// minimum or a verified answer no longer requires it. The first check waits for the surface to be
// known.
#define OSTREL_UPDATE_DISTRIBUTION ""
#endif
#ifndef OSTREL_UPDATE_CHANNEL
#define OSTREL_UPDATE_CHANNEL ""
#endif

namespace ostrel {

namespace {

// These keys name values already stored on users' machines. A renamed key reads as unset, and for
// this one that would forget the lowest release sequence still accepted.
const QString kLastAcceptedSequence = QStringLiteral("ota.lastAcceptedSequence");
const QString kLastAcceptedBuild = QStringLiteral("ota.lastAcceptedBuild");
const QString kLastManifestKeyId = QStringLiteral("ota.lastManifestKeyId");
const QString kLastDismissedOptionalBuild = QStringLiteral("ota.lastDismissedOptionalBuild");
// The locked manifest and its key id belong together: the service sets, clears and removes them as
// a pair.
const QString kLockedRequiredManifest = QStringLiteral("ota.lockedRequiredManifest");
const QString kLockedRequiredKeyId = QStringLiteral("ota.lockedRequiredKeyId");

// Comes to 900'000'000 microseconds, which is 15 minutes: the lifetime given to a manifest made up
// by localUpdateManifest.
constexpr Micros kLocalManifestLifetime{15LL * 60 * 1'000'000};

// Goes from microseconds to milliseconds and drops the rest: 1'500'900 becomes 1500 and gives
// 1970-01-01T00:00:01.500Z.
QString isoUtc(Micros instant)
{
    return QDateTime::fromMSecsSinceEpoch(instant.count() / 1000, Qt::UTC).toString(Qt::ISODateWithMs);
}

// An unset value removes the key, so it reads back as unset and not as the value saved before.
void writeInteger(Preferences& preferences, const QString& key, const std::optional<qint64>& value)
{
    if (value)
        preferences.setInteger(key, *value);
    else
        preferences.remove(key);
}

void writeText(Preferences& preferences, const QString& key, const std::optional<QString>& value)
{
    if (value)
        preferences.setText(key, *value);
    else
        preferences.remove(key);
}

// Holds true once the surface is known; it never changes after, so a later surface does not
// start the update state again.
const StreamHolder<bool> updateSurfaceKnown{
    "updateSurfaceKnown", [](Ref& ref) {
        // The select narrows the watch to whether a surface exists, so a change from one surface
        // to another leaves the watched value at true.
        const bool known =
            ref.watch(updateCheckSurface.select([](const std::optional<AppSurface>& s) { return s.has_value(); }));
        if (known)
            return Stream<bool>::single(true);
        // A stream that gives no value keeps everyone awaiting this holder waiting, until the
        // watch above sees a surface and builds it again. The empty Cancel means there is nothing
        // to stop.
        return Stream<bool>([](StreamSink<bool>) { return Stream<bool>::Cancel(); });
    }};

void reportSnapshotFailure(AppErrorReporter& reporter, std::exception_ptr failure, const AppUpdateContext& context)
{
    AppErrorReport report;
    report.message = QStringLiteral("App update snapshot refresh failed");
    // Platform and surface are part of the fingerprint, but version and build go into the extras,
    // so the same failure on two builds has one fingerprint.
    report.fingerprint = {QStringLiteral("app-update"), QStringLiteral("snapshot"), enumWireText(context.platform),
                          enumWireText(context.surface)};
    report.tags = updateReportTags(context);
    report.extras = {{QStringLiteral("installed_version"), context.installedVersion},
                     {QStringLiteral("installed_build"), context.installedBuild}};
    report.stackTrace = currentStackTrace();
    try {
        reporter.reportAppError(failure, report);
    } catch (...) {
        // Reporting never breaks the check.
    }
}

} // namespace

UpdateBuildValues UpdateBuildValues::current()
{
    const PackageInfo package = PackageInfo::current();
    return UpdateBuildValues{QString::fromUtf8(OSTREL_UPDATE_DISTRIBUTION), QString::fromUtf8(OSTREL_UPDATE_CHANNEL),
                             package.versionName, package.buildNumber};
}

// Turns raw build values into the context that the request, the decision and the reports share.
// Blank or unreadable values get defaults, except for a distribution that is set but unknown,
// which throws.
AppUpdateContext buildUpdateContext(AppSurface surface, const UpdateBuildValues& values)
{
    AppUpdateContext context;
    context.platform = AppUpdatePlatform::linux_;
    context.surface = surface;
    const QString distribution = values.distribution.trimmed();
    if (distribution.isEmpty()) {
        context.distribution = AppUpdateDistribution::direct;
    } else if (const auto member = enumFromWireText<AppUpdateDistribution>(distribution)) {
        context.distribution = *member;
    } else {
        throw AppUpdateException(QStringLiteral("Unsupported OTA distribution: ") + distribution);
    }
    const QString channel = values.channel.trimmed();
    // The channel is free text: unlike the distribution, it is not checked against a list.
    context.channel = channel.isEmpty() ? QStringLiteral("stable") : channel;
    context.installedVersion = values.version.isEmpty() ? QStringLiteral("0.0.0") : values.version;
    bool ok = false;
    const qint64 build = values.build.toLongLong(&ok, 10);
    // A build that is not a whole decimal number counts as 0: "100" gives 100, "100-beta" gives 0.
    // With 0, any manifest with a positive minimum build makes the update required.
    context.installedBuild = ok ? build : 0;
    return context;
}

// Reads back what saveStoredUpdateState wrote. Missing keys leave their members unset, but a
// locked manifest that does not parse throws, and the callers have to handle that.
StoredUpdateState loadStoredUpdateState(const Preferences& preferences)
{
    StoredUpdateState state;
    if (const std::optional<QString> locked = preferences.readText(kLockedRequiredManifest)) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(locked->toUtf8(), &error);
        // Valid JSON of another shape, such as [1], is refused too, as a manifest has to be an
        // object.
        if (error.error != QJsonParseError::NoError || !document.isObject())
            throw AppUpdateException(QStringLiteral("The stored required update does not read: ") +
                                     error.errorString());
        state.lockedRequiredManifest = parseUpdateManifest(document.object());
    }
    state.lastAcceptedSequence = preferences.readInteger(kLastAcceptedSequence);
    state.lastAcceptedBuild = preferences.readInteger(kLastAcceptedBuild);
    state.lastManifestKeyId = preferences.readText(kLastManifestKeyId);
    state.lastDismissedOptionalBuild = preferences.readInteger(kLastDismissedOptionalBuild);
    state.lockedRequiredKeyId = preferences.readText(kLockedRequiredKeyId);
    return state;
}

void saveStoredUpdateState(Preferences& preferences, const StoredUpdateState& state)
{
    // Unlike the values below, an unset sequence or build is skipped and not removed, so saving a
    // state without them cannot lower what was accepted before.
    if (state.lastAcceptedSequence)
        preferences.setInteger(kLastAcceptedSequence, *state.lastAcceptedSequence);
    if (state.lastAcceptedBuild)
        preferences.setInteger(kLastAcceptedBuild, *state.lastAcceptedBuild);
    writeText(preferences, kLastManifestKeyId, state.lastManifestKeyId);
    writeInteger(preferences, kLastDismissedOptionalBuild, state.lastDismissedOptionalBuild);
    // Written with updateManifestToJson and read back with parseUpdateManifest, so those two have
    // to stay in step or a stored lock is lost on the next read.
    writeText(
        preferences, kLockedRequiredManifest,
        state.lockedRequiredManifest
            ? std::optional<QString>(QString::fromUtf8(
                  QJsonDocument(updateManifestToJson(*state.lockedRequiredManifest)).toJson(QJsonDocument::Compact)))
            : std::nullopt);
    writeText(preferences, kLockedRequiredKeyId, state.lockedRequiredKeyId);
}

// The two refusals come first, then the minimum build, then the target. For installed build 100
// and target 120 marked optional, a minimum of 110 gives required and a minimum of 0 gives
// optional; for installed build 120 and the same target, a minimum up to 120 gives none.
AppUpdateAvailability decideUpdateAvailability(const UpdateManifest& manifest, const AppUpdateContext& context,
                                               const StoredUpdateState& stored)
{
    // An equal sequence passes, because the server may repeat its current manifest: with 10
    // stored, 10 is accepted and 9 throws.
    if (stored.lastAcceptedSequence && manifest.releaseSequence < *stored.lastAcceptedSequence)
        throw AppUpdateException(QStringLiteral("Rejected OTA manifest rollback attempt."));
    // An older target is accepted when the manifest offers nothing, since then nobody is asked to
    // install it.
    if (manifest.targetBuild < context.installedBuild && manifest.availability != AppUpdateAvailability::none)
        throw AppUpdateException(QStringLiteral("Rejected OTA target older than installed app."));
    // Has to come before the target test: a build below the minimum is required to update whatever
    // availability the manifest states.
    if (context.installedBuild < manifest.minAllowedBuild)
        return AppUpdateAvailability::required;
    if (context.installedBuild < manifest.targetBuild)
        return manifest.availability;
    return AppUpdateAvailability::none;
}

QMap<QString, QString> updateReportTags(const AppUpdateContext& context)
{
    return {{QStringLiteral("error_origin"), QStringLiteral("app_update")},
            {QStringLiteral("platform"), enumWireText(context.platform)},
            {QStringLiteral("surface"), enumWireText(context.surface)},
            {QStringLiteral("distribution"), enumWireText(context.distribution)},
            {QStringLiteral("channel"), context.channel}};
}

// Stands in for a server manifest when there is none to show. Target and minimum both equal the
// installed build, so it offers nothing, and it is not written to the preferences.
UpdateManifest localUpdateManifest(const AppUpdateContext& context, Micros now)
{
    UpdateManifest manifest;
    manifest.manifestVersion = QStringLiteral("1");
    manifest.platform = context.platform;
    manifest.surface = context.surface;
    manifest.distribution = context.distribution;
    manifest.channel = context.channel;
    manifest.targetVersion = context.installedVersion;
    manifest.minSupportedVersion = context.installedVersion;
    manifest.targetBuild = context.installedBuild;
    manifest.minAllowedBuild = context.installedBuild;
    manifest.releaseSequence = 0;
    manifest.availability = AppUpdateAvailability::none;
    switch (context.platform) {
    case AppUpdatePlatform::android:
        manifest.transport = context.distribution == AppUpdateDistribution::play ? AppUpdateTransport::playStore
                                                                                 : AppUpdateTransport::apk;
        break;
    case AppUpdatePlatform::windows:
        manifest.transport = context.distribution == AppUpdateDistribution::store ? AppUpdateTransport::storeRedirect
                                                                                  : AppUpdateTransport::manualInstaller;
        break;
    default:
        manifest.transport = AppUpdateTransport::manualInstaller;
    }
    // The number and the text of the expiry come from this one instant, so they agree down to the
    // millisecond.
    const Micros expires = now + kLocalManifestLifetime;
    manifest.expiresAt = expires;
    manifest.publishedAt = isoUtc(now);
    manifest.expiresAtText = isoUtc(expires);
    return manifest;
}

// The client and context are taken by value because the coroutine's frame then holds them while
// the request is awaited; references could outlive what they refer to.
QCoro::Task<UpdateCheckResponse> requestUpdateCheck(std::shared_ptr<ApiClient> client, AppUpdateContext context)
{
    std::optional<ApiQuery> query = ApiQuery{
        {QStringLiteral("platform"), enumWireText(context.platform)},
        {QStringLiteral("surface"), enumWireText(context.surface)},
        {QStringLiteral("distribution"), enumWireText(context.distribution)},
        {QStringLiteral("channel"), context.channel},
        {QStringLiteral("installed_version"), context.installedVersion},
        {QStringLiteral("installed_build"), QString::number(context.installedBuild)},
    };
    QString path = QStringLiteral("/v1/app-updates/check");
    const QJsonObject answer = co_await client->getJson(std::move(path), false, std::move(query));
    co_return parseUpdateCheckResponse(answer);
}

AppUpdateService::AppUpdateService(std::shared_ptr<ApiClient> client, Preferences& preferences, Clock& clock,
                                   QString keySetText, UpdateBuildValues build)
    : m_client(std::move(client))
    , m_preferences(preferences)
    , m_clock(clock)
    , m_keySetText(std::move(keySetText))
    , m_build(std::move(build))
{
}

// Parses the key set on first use and keeps it. If parsing throws, nothing is kept and the next
// call tries again. The reference points into this service.
const TrustedUpdateKeys& AppUpdateService::trustedKeys()
{
    if (!m_keys)
        m_keys = TrustedUpdateKeys::fromKeySetText(m_keySetText);
    return *m_keys;
}

// Loads what is stored, drops a lock that is fulfilled, asks and verifies, then saves the decision
// in one go. When that fails, a lock that still applies answers in place of the server; without
// one the failure is thrown to the caller.
QCoro::Task<AppUpdateSnapshot> AppUpdateService::fetchVerifiedUpdate(AppSurface surface)
{
    const AppUpdateContext context = this->context(surface);
    StoredUpdateState stored;
    try {
        stored = loadStoredUpdateState(m_preferences);
    } catch (const AppUpdateException& error) {
        // A lock that no longer reads would fail every check for good: drop it and go on.
        logWarning(lcUpdates(), error.text());
        // Both keys go before the second load, which stands outside the try: if the unreadable
        // lock were still there, it would throw again and end the check.
        m_preferences.remove(kLockedRequiredManifest);
        m_preferences.remove(kLockedRequiredKeyId);
        stored = loadStoredUpdateState(m_preferences);
    }
    // The installed build has caught up, for example 110 against a minimum of 110, so the lock is
    // released before the server is asked and also stays released if the request fails.
    if (stored.lockedRequiredManifest && context.installedBuild >= stored.lockedRequiredManifest->minAllowedBuild) {
        stored.lockedRequiredManifest.reset();
        stored.lockedRequiredKeyId.reset();
        saveStoredUpdateState(m_preferences, stored);
    }
    const TrustedUpdateKeys& keys = trustedKeys();
    // This check and the next stand outside the try below, so their failures go straight to the
    // caller and do not reach the lock fallback.
    if (keys.isEmpty())
        throw AppUpdateException(QStringLiteral("OTA public keys are not configured."));
    if (!m_client)
        throw AppUpdateException(QStringLiteral("The makers' server client is not available."));

    std::exception_ptr failure;
    try {
        const UpdateCheckResponse response = co_await requestUpdateCheck(m_client, context);
        // Verification comes before the decision and the save, so an answer it throws on changes
        // nothing in the preferences.
        const UpdateManifest manifest = verifyUpdateManifest(keys, response, m_clock.now());
        const AppUpdateAvailability availability = decideUpdateAvailability(manifest, context, stored);
        StoredUpdateState next = stored;
        // The lowest possible number stands for nothing accepted yet, so the first manifest's own
        // sequence is taken.
        next.lastAcceptedSequence = std::max(manifest.releaseSequence,
                                             stored.lastAcceptedSequence.value_or(std::numeric_limits<qint64>::min()));
        // The highest target is kept: with 120 stored, a newer manifest that targets 115 leaves it
        // at 120.
        next.lastAcceptedBuild =
            std::max(manifest.targetBuild, stored.lastAcceptedBuild.value_or(std::numeric_limits<qint64>::min()));
        next.lastManifestKeyId = response.keyId;
        // A dismissal holds for one build: after 120 was set aside, a manifest for 130 clears it,
        // so the new build can be offered.
        if (next.lastDismissedOptionalBuild && *next.lastDismissedOptionalBuild != manifest.targetBuild)
            next.lastDismissedOptionalBuild.reset();
        // The lock follows the latest verified answer: a required one replaces it, any other
        // answer removes it on the save below.
        if (availability == AppUpdateAvailability::required) {
            next.lockedRequiredManifest = manifest;
            next.lockedRequiredKeyId = response.keyId;
        } else {
            next.lockedRequiredManifest.reset();
            next.lockedRequiredKeyId.reset();
        }
        saveStoredUpdateState(m_preferences, next);
        co_return AppUpdateSnapshot{context, manifest, availability, next.lastDismissedOptionalBuild, std::nullopt};
    } catch (...) {
        failure = std::current_exception();
    }
    // Any failure in the try above ends up here, a refused manifest as well as a lost connection.
    // The snapshot carries the failure's text, so the update stays required and the error can
    // still be shown.
    if (stored.lockedRequiredManifest && context.installedBuild < stored.lockedRequiredManifest->minAllowedBuild)
        co_return AppUpdateSnapshot{context, *stored.lockedRequiredManifest, AppUpdateAvailability::required,
                                    stored.lastDismissedOptionalBuild, updateErrorText(failure)};
    std::rethrow_exception(failure);
}

// Tests the same two conditions fetchVerifiedUpdate sets before its request. A key set that throws
// when parsed counts as no; the load that build then runs meets the same failure and reports it.
bool AppUpdateService::asksTheServer()
{
    try {
        return m_client && !trustedKeys().isEmpty();
    } catch (const std::exception&) {
        return false;
    }
}

// Answers from the preferences without asking the server or writing anything, so the first state
// can be shown at once.
AppUpdateSnapshot AppUpdateService::storedSnapshot(AppSurface surface)
{
    const AppUpdateContext context = this->context(surface);
    std::optional<UpdateManifest> locked;
    std::optional<qint64> dismissed;
    try {
        const StoredUpdateState stored = loadStoredUpdateState(m_preferences);
        locked = stored.lockedRequiredManifest;
        dismissed = stored.lastDismissedOptionalBuild;
    } catch (const std::exception&) {
        // The check that follows reads it again and says what is wrong.
    }
    if (locked && context.installedBuild < locked->minAllowedBuild)
        return AppUpdateSnapshot{context, *locked, AppUpdateAvailability::required, dismissed, std::nullopt};
    // The dismissed build is left out here, as the local manifest offers nothing that could be
    // dismissed.
    return AppUpdateSnapshot{context, localUpdateManifest(context, m_clock.now()), AppUpdateAvailability::none,
                             std::nullopt, std::nullopt};
}

// Turns a failed fetch into a state with an error text, after logging and reporting it, so callers
// still get a snapshot to show. The reporter is dereferenced on failure and has to outlive the
// wait.
QCoro::Task<AppUpdateState> loadAppUpdateSnapshot(std::shared_ptr<AppUpdateService> service, AppSurface surface,
                                                  AppErrorReporter* reporter)
{
    // Made outside the try because the fallback state needs it; an unsupported distribution
    // therefore throws to the caller.
    const AppUpdateContext context = service->context(surface);
    AppUpdateState state;
    std::exception_ptr failure;
    try {
        const AppUpdateSnapshot snapshot = co_await service->fetchVerifiedUpdate(surface);
        state.snapshot = snapshot;
        // Set when a lock answered in place of the server: the state then holds both a required
        // update and the reason the check failed.
        state.error = snapshot.error;
        state.checkedAt = service->clock().now();
        co_return state;
    } catch (...) {
        failure = std::current_exception();
    }
    const QString text = updateErrorText(failure);
    logLine(lcUpdates(), QStringLiteral("loadSnapshot failed for %1/%2/%3 channel=%4 build=%5: %6")
                             .arg(enumWireText(context.platform), enumWireText(context.surface),
                                  enumWireText(context.distribution), context.channel)
                             .arg(context.installedBuild)
                             .arg(text));
    reportSnapshotFailure(*reporter, failure, context);
    const Micros now = service->clock().now();
    state.snapshot =
        AppUpdateSnapshot{context, localUpdateManifest(context, now), AppUpdateAvailability::none, std::nullopt, text};
    state.checkedAt = now;
    state.error = text;
    co_return state;
}

const ComputedHolder<std::shared_ptr<AppUpdateService>> appUpdateServiceState{
    "appUpdateService", [](Ref& ref) {
        AppServices& services = appServicesOf(ref);
        return std::make_shared<AppUpdateService>(services.serverClient, services.preferences, services.clock);
    }};

namespace {

// A check's outcome as the holder shows it: its state, or the failure that stopped it.
QCoro::Task<AsyncValue<AppUpdateState>> checkOutcome(std::shared_ptr<AppUpdateService> service, AppSurface surface,
                                                     AppErrorReporter* reporter)
{
    try {
        co_return AsyncValue<AppUpdateState>::data(co_await loadAppUpdateSnapshot(service, surface, reporter));
    } catch (...) {
        co_return AsyncValue<AppUpdateState>::failed(std::current_exception());
    }
}

// The first check, behind the stored state the gate already opened on.
QCoro::Task<void> finishFirstCheck(StateContainer* container, std::shared_ptr<AppUpdateService> service,
                                   AppSurface surface, quint64 generation)
{
    // Becomes null when the container's lifeline object is destroyed. The check may end long after
    // that, so it is tested after the wait and before the container is touched again.
    const QPointer<QObject> alive(container->lifeline());
    AppErrorReporter* reporter = &container->services<AppServices>().reporter;
    AsyncValue<AppUpdateState> next = co_await checkOutcome(service, surface, reporter);
    if (!alive)
        co_return;
    AppUpdateNotifier& current = container->notifier(appUpdateStateLoader);
    // If the user started another check meanwhile, that one has the later number and this result
    // is dropped.
    if (current.isLatestCheck(generation))
        current.setState(std::move(next));
}

} // namespace

// Waits for the surface, then returns the stored state at once and leaves the server check running
// behind it. When no request can be made, the load is awaited here instead, as it ends without the
// network.
QCoro::Task<AppUpdateState> AppUpdateNotifier::build(Ref ref)
{
    co_await ref.future(updateSurfaceKnown);
    const AppSurface surface = ref.read(updateCheckSurface).value_or(AppSurface::desktop);
    std::shared_ptr<AppUpdateService> service = ref.read(appUpdateServiceState);
    AppErrorReporter& reporter = appServicesOf(ref).reporter;
    if (!service->asksTheServer()) {
        AppUpdateState state = co_await loadAppUpdateSnapshot(service, surface, &reporter);
        co_return state;
    }
    // The start-up gate waits for this value: it comes from what is stored, and the server's
    // answer (which may take as long as the server likes) is published when it arrives.
    AppUpdateState stored;
    stored.snapshot = service->storedSnapshot(surface);
    stored.checkedAt = service->clock().now();
    stored.isChecking = true;
    // The number is taken before the detached check starts, so a check the user begins afterwards
    // counts as the later one.
    const quint64 generation = beginCheck();
    runDetached(reporter, QStringLiteral("checkAppUpdate"),
                finishFirstCheck(&ref.container(), std::move(service), surface, generation));
    co_return stored;
}

// Runs a check on request: shows that it is looking, waits for the surface if need be, and
// publishes the outcome after at least kMinimumCheckDisplay. After each wait it makes sure the
// container is still alive before using it.
QCoro::Task<void> checkAppUpdate(StateContainer* where)
{
    StateContainer& container = *where;
    const QPointer<QObject> alive(container.lifeline());
    AppServices& services = container.services<AppServices>();
    Clock& clock = services.clock;
    AppErrorReporter& reporter = services.reporter;
    Scheduler& scheduler = container.scheduler();
    // Measured from before the wait for a surface, so time spent there counts towards the minimum
    // display.
    const Micros started = clock.now();

    AppUpdateNotifier& notifier = container.notifier(appUpdateStateLoader);
    const quint64 generation = notifier.beginCheck();
    // Data already on show stays there with the flag set and its old error cleared; without data
    // there is nothing to keep and the holder goes to loading.
    if (std::optional<AppUpdateState> shown = notifier.state().dataValue()) {
        shown->isChecking = true;
        shown->error.reset();
        notifier.publish(*shown);
    } else {
        notifier.publishLoading();
    }
    if (!container.read(updateCheckSurface)) {
        co_await container.future(updateSurfaceKnown);
        if (!alive)
            co_return;
    }
    const AppSurface surface = container.read(updateCheckSurface).value_or(AppSurface::desktop);
    std::shared_ptr<AppUpdateService> service = container.read(appUpdateServiceState);

    AsyncValue<AppUpdateState> next = co_await checkOutcome(service, surface, &reporter);
    if (!alive)
        co_return;
    const auto elapsed = std::chrono::duration_cast<Millis>(clock.now() - started);
    // A quick answer is held back for what is left of the minimum, so the looking state does not
    // just flash by; a slow one is published without a further wait.
    if (elapsed < kMinimumCheckDisplay) {
        co_await scheduler.sleep(kMinimumCheckDisplay - elapsed);
        if (!alive)
            co_return;
    }
    AppUpdateNotifier& current = container.notifier(appUpdateStateLoader);
    // A check started later speaks for both.
    if (!current.isLatestCheck(generation))
        co_return;
    current.setState(std::move(next));
}

} // namespace ostrel
