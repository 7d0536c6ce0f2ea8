// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/state_container.h"

#include <memory>

namespace ostrel {

class ApiClient;
class AppErrorReporter;
class Clock;
class DatabaseFactory;
class HttpClient;
class Preferences;
class Scheduler;
class SecureStore;

// The services of one run of the app, built once at start-up and passed by reference: to the
// state container (holders build from them, see appServicesOf) and to whatever start-up makes.
// They last as long as the run; what changes during it lives in holders, not here.
struct AppServices {
    Preferences& preferences;
    Clock& clock;
    Scheduler& scheduler;
    AppErrorReporter& reporter;
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<SecureStore> secureStore;
    // The makers' server client, with the run's one session store.
    std::shared_ptr<ApiClient> serverClient;
    std::shared_ptr<const DatabaseFactory> databases;
};

// The services of the container a build runs in; a container made without them is a
// programming error (std::logic_error). Tests give their own services or override the holder.
inline AppServices& appServicesOf(const Ref& ref) { return ref.services<AppServices>(); }

} // namespace ostrel
