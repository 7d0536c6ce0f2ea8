// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/stremio/addon_manifest.h"

#include "core/app_error.h"
#include "http/http_client.h"
#include "http/http_exception.h"
#include "sources/address_scheme.h"
#include "sources/stremio/addon_errors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace ostrel {

namespace {

// Manifests are small; a larger answer is not a manifest.
constexpr qint64 kManifestByteCap = 2 * 1024 * 1024;

// Ends the read by throwing, so the callers carry on below their check as if the kind had matched.
// For the field "types" the text is "addon manifest: types has the wrong type".
[[noreturn]] void wrongKind(const char* field)
{
    throw DataFormatError(QStringLiteral("addon manifest: %1 has the wrong type").arg(QLatin1String(field)));
}

// A missing field reads as undefined, which is not a string, so absence and a wrong kind fail
// alike. An empty string passes.
QString requiredText(const QJsonObject& json, const char* field)
{
    const QJsonValue value = json.value(QLatin1String(field));
    if (!value.isString())
        wrongKind(field);
    return value.toString();
}

// An absent field and an explicit null both count as not given; any other value that is not a
// string fails the read.
std::optional<QString> optionalText(const QJsonObject& json, const char* field)
{
    const QJsonValue value = json.value(QLatin1String(field));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        wrongKind(field);
    return value.toString();
}

// Absent or null gives an empty list, so callers can loop over the answer without a check. Only
// the list itself is checked here; the kind of its elements is left to the caller.
QJsonArray optionalList(const QJsonObject& json, const char* field)
{
    const QJsonValue value = json.value(QLatin1String(field));
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isArray())
        wrongKind(field);
    return value.toArray();
}

// A catalogue's extra parameter: read to check the manifest, then dropped (no request sends one).
struct AddonCatalogExtra {
    QString name;
};

AddonCatalogExtra readCatalogExtra(const QJsonValue& value)
{
    if (!value.isObject())
        wrongKind("catalogs.extra");
    const QJsonObject extra = value.toObject();
    AddonCatalogExtra read{requiredText(extra, "name")};
    // The options are checked for their kind only. One number among them fails the whole manifest,
    // as wrongKind throws out of readAddonManifest as well.
    for (const QJsonValue option : optionalList(extra, "options")) {
        if (!option.isString())
            wrongKind("catalogs.extra.options");
    }
    // Optional like the fields above: undefined and null are accepted, but a text such as "true"
    // is not a boolean and fails.
    const QJsonValue required = extra.value(QLatin1String("isRequired"));
    if (!required.isUndefined() && !required.isNull() && !required.isBool())
        wrongKind("catalogs.extra.isRequired");
    return read;
}

} // namespace

AddonManifest readAddonManifest(const QJsonObject& json)
{
    AddonManifest manifest;
    manifest.id = requiredText(json, "id");
    manifest.name = requiredText(json, "name");
    // The version must be there as a string although its value is not kept; the call matters only
    // for the exception it can throw. The two calls after it check optional fields in the same
    // way.
    requiredText(json, "version");
    optionalText(json, "description");
    optionalText(json, "logo");
    for (const QJsonValue resource : optionalList(json, "resources")) {
        // A resource is either a plain name or an object with a "name". Any other kind, and an
        // object without a name, leaves this empty and is skipped, but an object whose name is not
        // a string still throws. So "stream", {"name": "catalog"} and 5 give the two resources
        // stream and catalog.
        QString name;
        if (resource.isString())
            name = resource.toString();
        else if (resource.isObject())
            name = optionalText(resource.toObject(), "name").value_or(QString());
        if (!name.isEmpty())
            manifest.resources << name;
    }
    for (const QJsonValue type : optionalList(json, "types")) {
        if (!type.isString())
            wrongKind("types");
        manifest.types << type.toString();
    }
    for (const QJsonValue entry : optionalList(json, "catalogs")) {
        if (!entry.isObject())
            wrongKind("catalogs");
        const QJsonObject catalog = entry.toObject();
        AddonCatalogDescriptor descriptor{requiredText(catalog, "type"), requiredText(catalog, "id"),
                                          optionalText(catalog, "name")};
        // Read for the checks alone: a malformed extra stops the read before its catalogue is
        // appended.
        for (const QJsonValue extra : optionalList(catalog, "extra"))
            readCatalogExtra(extra);
        manifest.catalogs << descriptor;
    }
    return manifest;
}

// The comparison is exact, letter case included.
bool addonHasStreams(const AddonManifest& manifest) { return manifest.resources.contains(QStringLiteral("stream")); }

// Listing a catalogue is enough even when "catalog" is not among the resources, and the reverse
// holds too.
bool addonHasCatalog(const AddonManifest& manifest)
{
    return manifest.resources.contains(QStringLiteral("catalog")) || !manifest.catalogs.isEmpty();
}

std::optional<QUrl> addonClientBase(const QString& baseUrl)
{
    QString text = baseUrl.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // A bare "host/addon/" takes the https prefix here and loses its last slash below, while an
    // address with a scheme other than the web ones is turned down.
    switch (addressScheme(text)) {
    case AddressScheme::web:
        break;
    case AddressScheme::none:
        text.prepend(QStringLiteral("https://"));
        break;
    case AddressScheme::other:
        return std::nullopt;
    }
    // fetchAddonManifest appends "/manifest.json" to the path, so a slash left here would be
    // doubled in the request.
    if (text.endsWith(u'/'))
        text.chop(1);
    // Strict mode refuses malformed text instead of repairing it. The host is tested separately
    // because a URL can be valid without one.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QCoro::Task<AddonManifest> fetchAddonManifest(std::shared_ptr<HttpClient> http, QUrl base, QString userAgent,
                                              Millis timeout)
{
    QUrl address = base;
    // Replaces the path alone, so a query in the base stays in the request. The path "/addon"
    // becomes "/addon/manifest.json", and an empty one "/manifest.json".
    address.setPath(base.path() + QStringLiteral("/manifest.json"));
    HttpRequest request = HttpRequest::get(address);
    request.withHeader("Accept", "application/json");
    if (!userAgent.isEmpty())
        request.withHeader("User-Agent", userAgent.toUtf8());
    request.deadline = timeout;
    request.maxBodyBytes = kManifestByteCap;
    HttpResponse response;
    try {
        response = co_await http->send(std::move(request));
    } catch (const HttpException& failure) {
        // Only a 404 gets its own type, so that callers can tell a missing add-on from other
        // failures. The bare throw below passes the rest on with their original type.
        if (failure.kind() == HttpErrorKind::httpStatus && failure.status() == 404)
            throw AddonNotFoundException();
        throw;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
    // Both tests are needed: a top-level array parses without error yet is no manifest.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw DataFormatError(QStringLiteral("Unexpected response format for the addon manifest"));
    co_return readAddonManifest(document.object());
}

} // namespace ostrel
