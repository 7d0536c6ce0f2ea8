// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "guide/guide_bindings.h"
#include "state/state_container.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace ostrel {

// The profile's guide bindings in the app's user-data file, scoped to the signed-in account and
// chosen profile (both "" while nobody is), queueing their writes on the app's sync queue.
std::shared_ptr<ChannelGuideBindingStore> buildChannelGuideBindingStore(Ref& ref);
inline const ComputedHolder<std::shared_ptr<ChannelGuideBindingStore>> channelGuideBindingStoreState{
    "channelGuideBindingStore", buildChannelGuideBindingStore};

// Save and removal for the guide channel picker: the write, then matches and now/next are read
// again. Failures reach the caller.
QCoro::Task<void> saveChannelGuideBinding(StateContainer* container, ChannelGuideBinding binding);
QCoro::Task<void> removeChannelGuideBinding(StateContainer* container, QString channelId);

// After pulled binding changes: the same reset as after a local change.
void invalidateGuideBindingState(StateContainer& container);

} // namespace ostrel
