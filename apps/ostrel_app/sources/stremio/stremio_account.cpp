// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/stremio/stremio_account.h"

#include "core/app_error.h"
#include "core/app_services.h"
#include "core/service_address.h"
#include "http/http_client.h"
#include "sources/source_list_ops.h"
#include "sources/source_ops_state.h"
#include "sources/source_state.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>

#include <chrono>

namespace ostrel {

namespace {

// Signs in to the add-on account service, reads the account's add-on collection and adds chosen
// entries as sources. The key from stremioLogin goes to buildStremioImportRows, which fetches the
// collection and marks each add-on against the current source list. The resulting rows, with their
// selection, are the input of importStremioAddonRows. Both service calls share one POST helper and
// this deadline, and turn a status other than 200 or an "error" member into an AppError.
constexpr std::chrono::seconds kStremioAccountDeadline{15};

// Unlike addonClientBase, this adds no scheme: a bare "host/addon" is refused. The host test also
// refuses an address that has a web scheme but names no server.
bool isWebAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

// Status and body of one POST; the body is {} when it is not a JSON object.
QCoro::Task<std::pair<int, QJsonObject>> apiSendJson(std::shared_ptr<StremioAccountClient> client, QString path,
                                                     QJsonObject body)
{
    // The address is joined as plain text, with each path bringing its own leading slash.
    HttpRequest request = HttpRequest::post(QUrl(client->baseAddress + path),
                                            QJsonDocument(body).toJson(QJsonDocument::Compact), "application/json");
    request.deadline = kStremioAccountDeadline;
    // The status is read below: a refusal or a busy service has its own words.
    request.throwOnHttpError = false;
    const HttpResponse response = co_await client->http->send(std::move(request));
    co_return std::make_pair(response.status, QJsonDocument::fromJson(response.body).object());
}

// A text is returned as it is and an object as compact JSON, for example {"message":"x"}. Any
// other kind converts to an empty object and so gives "{}".
QString errorOf(const QJsonObject& answer)
{
    const QJsonValue error = answer.value(QStringLiteral("error"));
    if (error.isString())
        return error.toString();
    return QString::fromUtf8(QJsonDocument(error.toObject()).toJson(QJsonDocument::Compact));
}

} // namespace

const ComputedHolder<std::shared_ptr<StremioAccountClient>> stremioAccountClientSource{
    "stremioAccountClient", [](Ref& ref) {
        auto client = std::make_shared<StremioAccountClient>();
        // The services are asked for only when the container has them; without them, or when they
        // hold no HTTP client, a new client is made, so http is set in either case.
        if (ref.container().allServices().has<AppServices>())
            client->http = appServicesOf(ref).http;
        if (!client->http)
            client->http = std::make_shared<HttpClient>();
        client->baseAddress = serviceAddressFromEnvironment("OSTREL_ADDON_ACCOUNT_BASE")
                                  .value_or(QStringLiteral("https://api.stremio.com"));
        return client;
    }};

// A missing or mistyped "result" or "addons" converts to an empty value, so such an answer gives
// an empty list and no error.
QList<StremioAccountAddon> stremioAddonsFromCollection(const QJsonObject& answer)
{
    QList<StremioAccountAddon> addons;
    const QJsonArray items =
        answer.value(QStringLiteral("result")).toObject().value(QStringLiteral("addons")).toArray();
    for (const QJsonValue& item : items) {
        const QJsonObject object = item.toObject();
        const QString transport = object.value(QStringLiteral("transportUrl")).toString();
        // An unusable element is skipped and the rest of the list is kept, whereas
        // readAddonManifest fails as a whole.
        if (!item.isObject() || transport.isEmpty() || !isWebAddress(transport))
            continue;
        const QJsonObject manifest = object.value(QStringLiteral("manifest")).toObject();
        StremioAccountAddon addon;
        addon.transportUrl = transport;
        // The id is settled before the name because the name falls back on it. An add-on with
        // neither in its manifest therefore gets its transport address as both.
        addon.id = manifest.value(QStringLiteral("id")).toString();
        if (addon.id.isEmpty())
            addon.id = transport;
        addon.name = manifest.value(QStringLiteral("name")).toString();
        if (addon.name.isEmpty())
            addon.name = addon.id;
        for (const QJsonValue& type : manifest.value(QStringLiteral("types")).toArray())
            if (type.isString())
                addon.types.append(type.toString());
        addons.append(addon);
    }
    return addons;
}

// Only a fresh row starts out selected. The address is checked again here because the add-on may
// not come from stremioAddonsFromCollection.
StremioAddonImportRow normaliseStremioAddonUrl(const StremioAccountAddon& addon, const SourceRecordList& sources)
{
    if (!isWebAddress(addon.transportUrl))
        return {addon, StremioAddonImportStatus::unsupported, false};
    // Presence is decided by the id derived from the transport address, not by the manifest's id,
    // so it must be derived as it was for the stored sources.
    const QString id = stremioSourceIdFor(addon.transportUrl);
    const bool present =
        std::any_of(sources.begin(), sources.end(), [&](const SourceRecord& source) { return source.id == id; });
    return present ? StremioAddonImportRow{addon, StremioAddonImportStatus::alreadyPresent, false}
                   : StremioAddonImportRow{addon, StremioAddonImportStatus::fresh, true};
}

QCoro::Task<QString> stremioLogin(std::shared_ptr<StremioAccountClient> client, QString email, QString password)
{
    const auto [status, answer] = co_await apiSendJson(client, QStringLiteral("/api/login"),
                                                       {{QStringLiteral("email"), email},
                                                        {QStringLiteral("password"), password},
                                                        {QStringLiteral("facebook"), false}});
    // The status comes first, since a refusal may have a body that is not JSON and then reads as
    // an empty object without an "error" member.
    if (status != 200)
        throw AppError(QStringLiteral("STREMIO_LOGIN_HTTP_%1").arg(status), QStringLiteral("Sign-in refused"));
    // The service can report a failure with status 200. The presence of the member decides,
    // whatever its value.
    if (answer.contains(QStringLiteral("error")))
        throw AppError(QStringLiteral("STREMIO_LOGIN_ERROR"),
                       QStringLiteral("STREMIO_LOGIN_ERROR: ") + errorOf(answer));
    // A missing or mistyped level ends as an empty string here, so the check below covers each of
    // these cases and callers never receive an empty key.
    const QString key = answer.value(QStringLiteral("result")).toObject().value(QStringLiteral("authKey")).toString();
    if (key.isEmpty())
        throw AppError(QStringLiteral("STREMIO_LOGIN_NO_AUTH_KEY"), QStringLiteral("STREMIO_LOGIN_NO_AUTH_KEY"));
    co_return key;
}

QCoro::Task<QList<StremioAccountAddon>> fetchStremioAddonCollection(std::shared_ptr<StremioAccountClient> client,
                                                                    QString authKey)
{
    const auto [status, answer] = co_await apiSendJson(
        client, QStringLiteral("/api/addonCollectionGet"),
        {{QStringLiteral("type"), QStringLiteral("AddonCollectionGet")}, {QStringLiteral("authKey"), authKey}});
    // Same order as in stremioLogin: status, then the "error" member. Without these checks a
    // refusal would read as an account with no add-ons.
    if (status != 200)
        throw AppError(QStringLiteral("STREMIO_ADDONS_HTTP_%1").arg(status), QStringLiteral("Add-on list refused"));
    if (answer.contains(QStringLiteral("error")))
        throw AppError(QStringLiteral("STREMIO_ADDONS_ERROR"),
                       QStringLiteral("STREMIO_ADDONS_ERROR: ") + errorOf(answer));
    co_return stremioAddonsFromCollection(answer);
}

QCoro::Task<QList<StremioAddonImportRow>> buildStremioImportRows(StateContainer* container, QString authKey)
{
    const QList<StremioAccountAddon> addons =
        co_await fetchStremioAddonCollection(container->read(stremioAccountClientSource), std::move(authKey));
    // Asked for after the service has answered, so that the rows are compared with the list as it
    // is then, not as it was before the wait.
    const SourceRecordList sources = co_await container->future(sourceListState);
    QList<StremioAddonImportRow> rows;
    for (const StremioAccountAddon& addon : addons)
        rows.append(normaliseStremioAddonUrl(addon, sources));
    co_return rows;
}

QCoro::Task<StremioImportSummary> importStremioAddonRows(StateContainer* container, QList<StremioAddonImportRow> rows)
{
    // Becomes null when the container's lifeline object is destroyed, which the raw container
    // pointer could not show after a wait.
    const QPointer<QObject> lifeline = container->lifeline();
    StremioImportSummary summary;
    for (const StremioAddonImportRow& row : rows) {
        // Both conditions count: a row marked as selected though already present or unsupported is
        // passed over and appears in neither total.
        if (!row.selected || row.status != StremioAddonImportStatus::fresh)
            continue;
        // Tested before each row because the container can go away during the previous wait. The
        // rows left are not counted, and the summary tells what was done until then.
        if (!lifeline)
            break;
        try {
            // Waiting inside the loop keeps the additions in row order, one at a time.
            co_await container->read(sourceListOperationsSource)->addStremioAddonSource(row.addon.transportUrl);
            // Reached only when the addition did not throw. Three selected fresh rows of which the
            // second fails give imported 2, failed 1 and one failed name.
            ++summary.imported;
        } catch (...) {
            ++summary.failed;
            summary.failedNames.append(row.addon.name);
        }
    }
    co_return summary;
}

} // namespace ostrel
