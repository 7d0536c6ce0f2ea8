// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "guide/guide_store_state.h"

#include "core/app_services.h"

namespace ostrel {

// Shares ownership of the HTTP client with the new store but passes the reporter, clock and
// scheduler as bare pointers, so the services must outlive the store.
std::shared_ptr<GuideStore> buildGuideStore(Ref& ref)
{
    AppServices& services = appServicesOf(ref);
    return std::make_shared<GuideStore>(GuideStore::Options{
        .http = services.http,
        .reporter = &services.reporter,
        .clock = &services.clock,
        .supportDirectory = {},
        .scheduler = &services.scheduler,
    });
}

} // namespace ostrel
