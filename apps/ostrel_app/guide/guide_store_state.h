// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "guide/guide_store.h"
#include "state/state_container.h"

#include <memory>

namespace ostrel {

// The app's one guide store, on the application-support folder, with the run's HTTP client,
// clock and reporter; made on first read.
std::shared_ptr<GuideStore> buildGuideStore(Ref& ref);
inline const ComputedHolder<std::shared_ptr<GuideStore>> guideMetaReaderState{"guideStore", buildGuideStore};

} // namespace ostrel
