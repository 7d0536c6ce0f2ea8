// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/app_services.h"
#include "http/http_client.h"
#include "state/state_container.h"

#include <memory>

namespace ostrel {

// The run's HTTP client, shared by the makers'-server client and every service that takes the
// shared one. Tests may give their own with httpClientSource.overrideWithValue(client).
inline const ComputedHolder<std::shared_ptr<HttpClient>> httpClientSource{
    "httpClient", [](Ref& ref) { return appServicesOf(ref).http; }};

} // namespace ostrel
