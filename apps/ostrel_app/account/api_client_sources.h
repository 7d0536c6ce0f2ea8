#pragma once

#include "http/http_client.h"
#include "state/state_container.h"

#include <memory>

namespace ostrel {

// The HTTP client of the app's makers'-server client and of every service that takes the shared
// one. Built once per container; an environment that brings its own client (tests, a demo)
// installs it with httpClientSource.overrideWithValue(client).
inline const ComputedHolder<std::shared_ptr<HttpClient>> httpClientSource{"httpClient",
    [](Ref&) { return std::make_shared<HttpClient>(); }};

} // namespace ostrel
