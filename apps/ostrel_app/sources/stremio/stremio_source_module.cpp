// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/stremio/stremio_source_module.h"

#include "core/redaction.h"
#include "http/http_client.h"
#include "sources/source_errors.h"
#include "sources/source_exception.h"
#include "sources/stremio/addon_errors.h"
#include "sources/stremio/addon_manifest.h"

namespace ostrel {

namespace {

// Checks an add-on address by fetching its manifest and reports the outcome as a
// SourceValidationResult. The module's test hands its own HTTP client and clock to the free
// function validateStremioAddon, which holds the logic. A usable manifest gives the name, the
// latency and whether films or series are offered. A standard exception on the way becomes a
// result with ok false, an error code and a message.
constexpr int kMessageCap = 400;

// Redaction comes before the cut, so a secret lying across the 400th character is still recognised
// whole. A longer text comes out at 401 characters, counting the ellipsis.
QString cutMessage(const QString& text)
{
    const QString redacted = redactSecrets(text.trimmed());
    return redacted.size() > kMessageCap ? redacted.left(kMessageCap) + QStringLiteral("…") : redacted;
}

} // namespace

StremioSourceModule::StremioSourceModule(std::shared_ptr<HttpClient> http, Clock& clock)
    : m_http(std::move(http))
    , m_clock(clock)
{
}

SourceKindDescriptor StremioSourceModule::descriptor() const
{
    return {SourceKind::stremio(), QStringLiteral("Stremio"), QString(), {}};
}

QCoro::Task<SourceValidationResult> StremioSourceModule::test(SourceConfig config, SourceFetchOptions options)
{
    return validateStremioAddon(std::move(config), std::move(options), m_http, &m_clock);
}

QCoro::Task<SourceValidationResult> validateStremioAddon(SourceConfig config, SourceFetchOptions options,
                                                         std::shared_ptr<HttpClient> http, Clock* clock)
{
    // Read outside the try block: `clock` must not be null.
    const Micros started = clock->now();
    SourceValidationResult result;
    try {
        const std::optional<QUrl> base = addonClientBase(config.value(QStringLiteral("baseUrl")));
        if (!base)
            throw SourceException(QStringLiteral("INVALID_SOURCE"), QStringLiteral("Invalid source configuration."));
        // A null client is allowed and gets a new one on the caller's clock.
        if (!http)
            http = std::make_shared<HttpClient>(*clock);
        const AddonManifest manifest = co_await fetchAddonManifest(http, *base, options.userAgent, options.timeout);
        result.latencyMs = std::chrono::duration_cast<Millis>(clock->now() - started).count();
        // One of the two is enough: an add-on with only a catalogue passes. The latency is already
        // set, so a refused add-on reports it too.
        if (!addonHasStreams(manifest) && !addonHasCatalog(manifest)) {
            // Kept as it is in every language: users see the text of the code.
            result.message = QStringLiteral("Cet addon ne supporte ni stream ni catalogue.");
            result.errorCode = QStringLiteral("NO_USABLE_RESOURCE");
            co_return result;
        }
        result.ok = true;
        result.message = manifest.name;
        result.hasVod =
            manifest.types.contains(QStringLiteral("movie")) || manifest.types.contains(QStringLiteral("series"));
    } catch (const SourceException& failure) {
        result.ok = false;
        result.errorCode = sourceErrorCode(failure);
        result.message = failure.message();
    } catch (const AddonNotFoundException& failure) {
        result.ok = false;
        result.errorCode = QStringLiteral("NOT_FOUND");
        result.message = cutMessage(failure.message());
    } catch (const std::exception& failure) {
        result.ok = false;
        // The current exception, not its text, is passed on, so the code can depend on the type
        // that was thrown.
        result.errorCode = sourceErrorCode(std::current_exception());
        result.message = cutMessage(QString::fromUtf8(failure.what()));
    }
    co_return result;
}

} // namespace ostrel
