// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/session_sources.h"

#include "account/account_device_id.h"
#include "account/secure_session_store.h"
#include "account/session_refresh.h"
#include "core/app_process_values.h"
#include "secure_store/keychain_secure_store.h"

namespace ostrel {

// Puts together the objects behind the app's API client: a session store over secure storage, an
// authority that holds the store and the reporter, and the client that owns the authority. Options
// left empty are replaced by defaults, and the header sources are functions that look their value
// up when called.
std::shared_ptr<SessionStore> initSessionStore(std::shared_ptr<SecureStore> secureStore, AppErrorReporter& reporter,
                                               Preferences* fallback)
{
    if (!secureStore)
        secureStore = std::make_shared<KeychainSecureStore>();
    return std::make_shared<SecureSessionStore>(std::move(secureStore), reporter, fallback);
}

std::unique_ptr<ApiClient> initApiClient(AppErrorReporter& reporter, ApiClientOptions options)
{
    // Settled first, because a default HTTP client and the ApiClient must run on the same clock.
    Clock& clock = options.clock ? *options.clock : Clock::system();
    std::shared_ptr<HttpClient> http =
        options.httpClient ? std::move(options.httpClient) : std::make_shared<HttpClient>(clock);
    std::shared_ptr<SessionStore> store =
        options.sessionStore ? std::move(options.sessionStore) : initSessionStore(nullptr, reporter);
    QString base = options.baseAddress.isEmpty() ? makersApiBaseAddress() : std::move(options.baseAddress);
    return std::make_unique<ApiClient>(std::move(http), std::move(base),
                                       std::make_unique<AccountSessionAuthority>(std::move(store), reporter),
                                       std::move(options.headers), clock, options.requestDeadline);
}

ApiHeaderSources appApiHeaderSources(QPointer<const AppLanguage> language)
{
    ApiHeaderSources sources;
    sources.userAgent = [] { return currentUserAgent(); };
    // The QPointer turns null when the AppLanguage object is destroyed, so each call tests it
    // again and falls back to the platform's locale.
    sources.language = [language]() -> std::optional<QString> {
        return language ? language->code() : languageCode(appLanguageOf(platformLocaleName()));
    };
    sources.deviceId = [] { return cachedAccountDeviceId(); };
    return sources;
}

} // namespace ostrel
