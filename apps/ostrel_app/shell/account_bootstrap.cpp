// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/account_bootstrap.h"

#include "account/api_client.h"
#include "account/ostrel_api_exception.h"
#include "core/app_error.h"
#include "core/app_services.h"
#include "preferences/preferences.h"
#include "settings/profile_payload_codecs.h"
#include "shell/shell_log.h"
#include "sources/source_records_store.h"
#include "sources/source_state.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace ostrel {

namespace {

// Loads the signed-in account's bootstrap and derives from it the profile list, the remembered
// profile and how the profile choice starts. loadAccountBootstrap takes the copy on this device
// first when the session is offline; otherwise it asks the server, caches the answer and merges
// its sources into their own store. A failed fetch falls back to the cached copy unless the server
// refused the session. The computed holders watch accountBootstrapState, so they follow each new
// result, and profileBootState joins it with the active profile and the gate.
bool isRefusedSession(const std::exception_ptr& error)
{
    try {
        // A stored exception can be examined only by throwing it again, and the pointer must not
        // be null; the caller tests that first. Statuses 401 and 403 count as a refusal, while a
        // 503 or a network error does not, so the cache may then stand in.
        std::rethrow_exception(error);
    } catch (const OstrelApiException& api) {
        return api.status() == 401 || api.status() == 403;
    } catch (...) {
        return false;
    }
}

// Used both for an offline session and after a failed fetch. Empty means that no usable copy
// exists, and the caller decides what follows.
std::optional<AccountBootstrap> cachedBootstrapFallback(Ref& ref, const AccountSession& session)
{
    Preferences* preferences = ref.read(preferencesAccess);
    if (!preferences)
        return std::nullopt;
    std::optional<AccountBootstrap> cached = readOfflineBootstrap(*preferences, session.user.id);
    if (cached) {
        logLine(lcShell(), QStringLiteral("session: account from this device, server away"));
        // No sources are merged on this path, so the list is made to read what the device already
        // has.
        ref.invalidateState(sourceListState);
    }
    return cached;
}

// The account's sources as the server keeps them, merged into its records on this device.
QCoro::Task<void> applyBootstrapSources(Ref ref, QJsonArray rows, Micros fetchStart)
{
    try {
        const std::shared_ptr<SourceRecordsStore> store = ref.read(sourceRecordsStoreHolder);
        if (!store)
            co_return;
        co_await store->applyBootstrapSources(std::move(rows), fetchStart);
        // Only after the merge has ended, so the list is rebuilt from the merged records.
        ref.invalidateState(sourceListState);
    } catch (const DisposedHolderError&) {
        // Handlers are tried in order, so this one stands before the general one: a disposed
        // holder must end the load and not be logged as a failed merge. Other errors are only
        // logged, and the bootstrap is still returned.
        throw;
    } catch (const std::exception& error) {
        logLine(lcShell(), QStringLiteral("session: account sources not merged: ") + QString::fromUtf8(error.what()));
    }
}

} // namespace

AccountBootstrap parseAccountBootstrap(const QJsonObject& json)
{
    // The user is the one part that must be there. Missing profiles give an empty list, entries
    // that are not objects are skipped, and missing settings are parsed from an empty object.
    const QJsonValue user = json.value(QStringLiteral("user"));
    if (!user.isObject())
        throw DataFormatError("the account bootstrap has no user object");
    AccountBootstrap bootstrap;
    bootstrap.user = parseAccountUser(user.toObject());
    for (const QJsonValue& item : json.value(QStringLiteral("profiles")).toArray()) {
        if (item.isObject())
            bootstrap.profiles.append(parseProfileJson(item.toObject()));
    }
    bootstrap.accountSettings =
        parseAccountSettings(jsonObjectMember(json, QStringLiteral("account_settings")).value_or(QJsonObject()));
    const QJsonValue devices = json.value(QStringLiteral("recent_device_count"));
    // JSON numbers are read as doubles, and a fraction is cut off. If the member is missing or not
    // a number, the field keeps its default.
    if (devices.isDouble())
        bootstrap.recentDeviceCount = qint64(devices.toDouble());
    return bootstrap;
}

void writeOfflineBootstrap(Preferences& preferences, const QJsonObject& payload)
{
    // Missing members turn into empty values along this chain, so a payload without a user or an
    // id ends at the check below and nothing is written.
    const QString userId = payload.value(QStringLiteral("user")).toObject().value(QStringLiteral("id")).toString();
    if (userId.isEmpty())
        return;
    // The caller still needs the sources in payload, so they are taken out of a copy.
    QJsonObject copy = payload;
    // Sources carry credentials and live in their own store.
    copy.remove(QStringLiteral("sources"));
    try {
        preferences.setText(offlineBootstrapKey(userId),
                            QString::fromUtf8(QJsonDocument(copy).toJson(QJsonDocument::Compact)));
    } catch (const std::exception& error) {
        // A failed write is only logged, because the server's answer is already in hand.
        logLine(lcShell(),
                QStringLiteral("session: offline account cache not written: ") + QString::fromUtf8(error.what()));
    }
}

std::optional<AccountBootstrap> readOfflineBootstrap(const Preferences& preferences, const QString& userId)
{
    if (userId.isEmpty())
        return std::nullopt;
    const std::optional<QString> stored = preferences.readText(offlineBootstrapKey(userId));
    if (!stored)
        return std::nullopt;
    // Text that does not parse gives a null document, which fails the check below just as an array
    // does.
    const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8());
    if (!document.isObject())
        return std::nullopt;
    try {
        AccountBootstrap bootstrap = parseAccountBootstrap(document.object());
        // The key already contains the user id, but the content has to agree, so one account's
        // copy is not shown for another.
        if (bootstrap.user.id != userId)
            return std::nullopt;
        return bootstrap;
    } catch (const std::exception& error) {
        logLine(lcShell(), QStringLiteral("session: offline bootstrap unreadable: ") + QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

QCoro::Task<std::optional<AccountBootstrap>> loadAccountBootstrap(Ref ref)
{
    // Watched and not just read, so signing in or out runs the load again. No session is a valid
    // empty result and not an error.
    const std::optional<AccountSession> session = ref.watch(accountSessionState);
    if (!session)
        co_return std::nullopt;
    // An offline session without a usable copy goes on to the server.
    if (session->offline) {
        if (std::optional<AccountBootstrap> cached = cachedBootstrapFallback(ref, *session))
            co_return cached;
    }
    std::shared_ptr<ApiClient> client;
    try {
        // If the services cannot be had, client stays null. The throw below then takes the same
        // way as a failed fetch, so the cache can still answer.
        client = appServicesOf(ref).serverClient;
    } catch (const std::logic_error&) {
    }
    Micros fetchStart{0};
    std::exception_ptr failure;
    QJsonObject payload;
    try {
        if (!client)
            throw ProgramError(QStringLiteral("no server client"));
        // Taken before the request, so it is no later than the moment the server built its answer.
        fetchStart = client->clock().now();
        QCoro::Task<QJsonObject> fetching = client->getJson(QStringLiteral("/v1/me/bootstrap"), true);
        payload = co_await std::move(fetching);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        // Outside the try on purpose of order: an answer that does not parse ends the load with
        // its own error, is not taken for a failed fetch and never reaches the cache.
        AccountBootstrap bootstrap = parseAccountBootstrap(payload);
        if (Preferences* preferences = ref.read(preferencesAccess))
            writeOfflineBootstrap(*preferences, payload);
        // The sources are taken from payload because the cached copy has none.
        co_await applyBootstrapSources(ref, payload.value(QStringLiteral("sources")).toArray(), fetchStart);
        co_return bootstrap;
    }
    // A refused session must not be covered up by cached data, so this check stands before the
    // fallback.
    if (isRefusedSession(failure))
        std::rethrow_exception(failure);
    if (std::optional<AccountBootstrap> cached = cachedBootstrapFallback(ref, *session))
        co_return cached;
    std::rethrow_exception(failure);
}

const FutureHolder<std::optional<AccountBootstrap>> accountBootstrapState{"accountBootstrap", loadAccountBootstrap};

const ComputedHolder<QList<AccountProfile>> accountProfiles{
    "accountProfiles", [](Ref& ref) {
        // There are two empty layers here: the outer one while the load is running or failed, the
        // inner one when nobody is signed in. value_or folds both into one empty value.
        const std::optional<AccountBootstrap> bootstrap =
            ref.watch(accountBootstrapState).dataValue().value_or(std::nullopt);
        return bootstrap ? bootstrap->profiles : QList<AccountProfile>();
    }};

const ComputedHolder<ProfileGate> profileGateState{
    "profileGate", [](Ref& ref) {
        const std::optional<AccountBootstrap> bootstrap =
            ref.watch(accountBootstrapState).dataValue().value_or(std::nullopt);
        Preferences* preferences = ref.read(preferencesAccess);
        // A default gate remembers no profile, so the decision below ends in a selection unless a
        // profile is already active.
        if (!bootstrap || bootstrap->user.id.isEmpty() || !preferences)
            return ProfileGate{};
        return readProfileGate(*preferences, bootstrap->user.id);
    }};

// The order of the checks decides. An active profile ends it at once. With "p2" remembered, an
// account holding only "p1" gives a selection; if it has "p2" unprotected, the default state is
// returned; if "p2" is protected, the mode chooses between a selection and pinRequired with "p2".
ProfileBootState decideProfileBootState(const ProfileBootInputs& inputs)
{
    const auto selection = ProfileBootState{ProfileBootStatus::selectionRequired, std::nullopt};
    if (inputs.hasCurrentProfile)
        return {};
    const std::optional<QString>& remembered = inputs.profileGate.rememberedProfileId;
    if (!remembered || !inputs.accountProfileIds.contains(*remembered))
        return selection;
    if (!inputs.protectedProfileIds.contains(*remembered))
        return {};
    if (inputs.profileGate.mode == RememberedProtectedProfileMode::returnToSelector)
        return selection;
    return {ProfileBootStatus::pinRequired, *remembered};
}

const ComputedHolder<ProfileBootState> profileBootState{
    "profileBoot", [](Ref& ref) {
        const auto selection = ProfileBootState{ProfileBootStatus::selectionRequired, std::nullopt};
        if (!ref.watch(accountSessionState))
            return ProfileBootState{};
        const std::optional<AccountBootstrap> bootstrap =
            ref.watch(accountBootstrapState).dataValue().value_or(std::nullopt);
        // A failed (or absent) bootstrap leaves the choice to the user.
        if (!bootstrap)
            return selection;
        // Watched, so choosing or leaving a profile runs the decision again.
        const std::optional<AccountProfile> current = ref.watch(activeProfileState);
        ProfileBootInputs inputs;
        inputs.hasCurrentProfile = current.has_value();
        for (const AccountProfile& profile : bootstrap->profiles) {
            inputs.accountProfileIds.insert(profile.id);
            if (profile.isProtected)
                inputs.protectedProfileIds.insert(profile.id);
        }
        inputs.profileGate = ref.watch(profileGateState);
        const ProfileBootState state = decideProfileBootState(inputs);
        // A remembered profile the account no longer has is forgotten; the declined choice stays.
        const std::optional<QString>& remembered = inputs.profileGate.rememberedProfileId;
        // The status alone is not enough: a protected profile in returnToSelector mode also gives
        // selectionRequired, and its memory must be kept. Only an id missing from the account's
        // list is removed.
        if (state.status == ProfileBootStatus::selectionRequired && remembered &&
            !inputs.accountProfileIds.contains(*remembered) && !bootstrap->user.id.isEmpty()) {
            if (Preferences* preferences = ref.read(preferencesAccess)) {
                // The id and its mode are removed together, and both keys end in the user id, so
                // what other accounts remember stays.
                preferences->remove(QStringLiteral("account.remembered_profile.") + bootstrap->user.id);
                preferences->remove(QStringLiteral("account.remembered_profile_mode.") + bootstrap->user.id);
            }
        }
        return state;
    }};

} // namespace ostrel
