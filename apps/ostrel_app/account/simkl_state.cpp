// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/simkl_state.h"

#include "account/account_log.h"
#include "account/api_client.h"
#include "account/ostrel_api_exception.h"
#include "account/profile_screens_environment.h"
#include "core/app_services.h"
#include "core/log.h"
#include "core/run_detached.h"

#include <QPointer>

namespace ostrel {

namespace {

// Holds the account's Simkl link as one state and drives the PIN flow that makes it. build reads
// the link from the server for the signed-in user; startSimklPinFlow publishes a code,
// onSimklPinPolled turns a poll into a connected state or a refusal, and cancelSimklPinFlow goes
// back. The flow keeps pendingCode and previousConnected on the notifier, and a link that succeeds
// clears both. The free functions test the container's lifeline after an await before they touch
// the container again.
std::shared_ptr<ApiClient> clientOf(StateContainer& container)
{
    return container.allServices().has<AppServices>() ? container.services<AppServices>().serverClient : nullptr;
}

// Items the server took from Simkl on its own show in a fresh read of the link.
QCoro::Task<void> checkInBackground(StateContainer* container, QPointer<QObject> lifeline,
                                    std::shared_ptr<ApiClient> client)
{
    // This check only adds to a link that was already read, so its failure is dropped and the
    // shown state stands.
    try {
        const SimklCheckResult checked = co_await SimklApi::checkSimklSync(std::move(client));
        if (checked.imported >= 1 && lifeline)
            container->invalidateState(simklState);
    } catch (...) {
    }
}

// Empty until the bootstrap is there, so build answers not connected for an account still loading
// and runs again once the id appears.
QString signedInUserId(const AccountProfilesView& view) { return view.hasBootstrap ? view.userId : QString(); }

} // namespace

QCoro::Task<SimklConnectionState> SimklState::build(Ref ref)
{
    // Read again for another account, not for each edit of the profiles.
    const QString userId = ref.watch(accountProfilesView.select(&signedInUserId));
    StateContainer* container = &ref.container();
    std::shared_ptr<ApiClient> client = clientOf(*container);
    if (userId.isEmpty() || !client)
        co_return SimklNotConnected{};
    // Kept from before the await: comparing it later tells whether the same PIN flow is still
    // under way when the answer arrives.
    const QString awaitedCode = pendingCode;
    try {
        const SimklLink link = co_await SimklApi::fetchSimklConnection(client);
        if (!link)
            co_return SimklNotConnected{};
        if (container->allServices().has<AppServices>())
            runDetached(container->services<AppServices>().reporter, QStringLiteral("simkl_check"),
                        checkInBackground(container, container->lifeline(), client));
        // A link found while its code is awaited counts as that flow's success. A flow cancelled
        // during the read has emptied pendingCode and a restarted one has another code, so neither
        // is marked here.
        if (!awaitedCode.isEmpty() && pendingCode == awaitedCode) {
            pendingCode.clear();
            previousConnected.reset();
            justConnected = true;
        }
        co_return SimklConnected{*link};
    } catch (const DisposedHolderError&) {
        // Disposal must not pass for a failed read, which would end as not connected.
        throw;
    } catch (const std::exception& error) {
        logLine(lcAccount(), QStringLiteral("Simkl connection check failed: ") + QString::fromUtf8(error.what()));
        co_return SimklNotConnected{};
    }
}

QCoro::Task<void> startSimklPinFlow(StateContainer* container)
{
    const QPointer<QObject> lifeline = container->lifeline();
    SimklState& notifier = container->notifier(simklState);
    const std::optional<SimklConnectionState> current = notifier.current();
    // Connecting, pending and error states leave previousConnected alone, so a retry after a
    // refused code still falls back to the link held before the first attempt.
    if (current && std::holds_alternative<SimklConnected>(*current))
        notifier.previousConnected = std::get<SimklConnected>(*current);
    else if (current && std::holds_alternative<SimklNotConnected>(*current))
        notifier.previousConnected.reset();
    notifier.publish(SimklConnecting{});
    SimklConnectionState next;
    try {
        const SimklPinChallenge challenge = co_await SimklApi::startSimklPin(clientOf(*container));
        next = SimklPinPending{challenge.userCode, challenge.verificationUrl, challenge.expiresIn};
        // Set before the pending state is published, so a build that starts from then on knows
        // which code is awaited.
        if (lifeline)
            container->notifier(simklState).pendingCode = challenge.userCode;
    } catch (...) {
        next = SimklConnectionError{SimklPinStartFailed{std::current_exception()}};
    }
    if (lifeline)
        container->notifier(simklState).publish(std::move(next));
}

QCoro::Task<void> onSimklPinPolled(StateContainer* container, QString userCode)
{
    const QPointer<QObject> lifeline = container->lifeline();
    const std::shared_ptr<ApiClient> client = clientOf(*container);
    SimklLink link;
    try {
        link = co_await SimklApi::pollSimklPin(client, userCode);
    } catch (const OstrelApiException& error) {
        // Only a 400 ends the flow; after a 500, say, this returns with the code still shown.
        if (!lifeline || error.status() != 400)
            co_return;
        SimklState& notifier = container->notifier(simklState);
        const std::optional<SimklConnectionState> current = notifier.current();
        if (current && std::holds_alternative<SimklPinPending>(*current) &&
            std::get<SimklPinPending>(*current).userCode == userCode) {
            notifier.pendingCode.clear();
            notifier.publish(SimklConnectionError{SimklCodeRefused{std::current_exception()}});
        }
        co_return;
    } catch (...) {
        co_return;
    }
    if (!link || !lifeline)
        co_return;
    try {
        // The poll's account has just a user name; this read brings the features and the rest. If
        // it fails or finds no link, the poll's account is published as it is.
        if (const SimklLink full = co_await SimklApi::fetchSimklConnection(client))
            link = full;
    } catch (...) {
    }
    if (!lifeline)
        co_return;
    SimklState& notifier = container->notifier(simklState);
    // Only the flow still shown ends here: a cancelled one, or one whose link already came in
    // by sync, is over.
    const std::optional<SimklConnectionState> current = notifier.current();
    if (!current || !std::holds_alternative<SimklPinPending>(*current) ||
        std::get<SimklPinPending>(*current).userCode != userCode)
        co_return;
    notifier.pendingCode.clear();
    notifier.previousConnected.reset();
    notifier.justConnected = true;
    notifier.publish(SimklConnected{*link});
}

void cancelSimklPinFlow(StateContainer& container)
{
    SimklState& notifier = container.notifier(simklState);
    notifier.pendingCode.clear();
    // Emptied as it is taken, so the old link is not held past the flow it belonged to.
    const std::optional<SimklConnected> previous = std::exchange(notifier.previousConnected, std::nullopt);
    if (previous)
        notifier.publish(*previous);
    else
        notifier.publish(SimklNotConnected{});
}

QCoro::Task<void> toggleSimklFeature(StateContainer* container, SimklFeature feature, bool value)
{
    const QPointer<QObject> lifeline = container->lifeline();
    // The server goes first: a failure throws here, before the shown switches change.
    co_await SimklApi::saveSimklFeatures(clientOf(*container), {{feature, value}});
    if (!lifeline)
        co_return;
    SimklState& notifier = container->notifier(simklState);
    const std::optional<SimklConnectionState> current = notifier.current();
    if (current && std::holds_alternative<SimklConnected>(*current)) {
        // The state is read after the await and changed on a copy, so a switch that another call
        // saved meanwhile is kept.
        SimklConnected changed = std::get<SimklConnected>(*current);
        changed.account.features = changed.account.features.with(feature, value);
        notifier.publish(std::move(changed));
    }
}

QCoro::Task<void> disconnectSimklAccount(StateContainer* container)
{
    const QPointer<QObject> lifeline = container->lifeline();
    co_await SimklApi::disconnectSimkl(clientOf(*container));
    if (lifeline)
        container->notifier(simklState).publish(SimklNotConnected{});
}

} // namespace ostrel
