// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "guide/guide_bindings_state.h"

#include "account/user_data_stores.h"
#include "guide/guide_matching_service.h"
#include "guide/now_next_state.h"

namespace ostrel {

// Builds the binding store from the shared user-data wiring and keeps matches and now/next in step
// with binding changes. Saving and removing go through the matching service, wait for the write
// and then invalidate the now/next states. Changes that are already stored only need the service's
// reset and the same invalidation.
std::shared_ptr<ChannelGuideBindingStore> buildChannelGuideBindingStore(Ref& ref)
{
    const UserDataStoreWiring wiring = userDataStoreWiring(ref);
    return std::make_shared<ChannelGuideBindingStore>(wiring.databasePath, wiring.ids, wiring.queue, wiring.deviceId,
                                                      *wiring.clock);
}

QCoro::Task<void> saveChannelGuideBinding(StateContainer* container, ChannelGuideBinding binding)
{
    const std::shared_ptr<GuideMatchService> service = container->read(guideMatchServiceState);
    QCoro::Task<void> saving = service->saveBinding(std::move(binding));
    co_await std::move(saving);
    // An exception from the write leaves the coroutine above this line, so a failed save
    // invalidates nothing here.
    invalidateNowNextStates(*container);
}

QCoro::Task<void> removeChannelGuideBinding(StateContainer* container, QString channelId)
{
    const std::shared_ptr<GuideMatchService> service = container->read(guideMatchServiceState);
    QCoro::Task<void> removing = service->removeBinding(std::move(channelId));
    co_await std::move(removing);
    invalidateNowNextStates(*container);
}

void invalidateGuideBindingState(StateContainer& container)
{
    const std::shared_ptr<GuideMatchService> service = container.read(guideMatchServiceState);
    // The reset comes first, so that now/next states read again afterwards don't meet the old
    // matches.
    service->resetBindingsAndMatches();
    invalidateNowNextStates(container);
}

} // namespace ostrel
