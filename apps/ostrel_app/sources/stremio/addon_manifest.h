// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// An add-on's manifest as the add-on protocol serves it at "<base>/manifest.json", and the
// fetch of it.

#include "clock/clock.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace ostrel {

class HttpClient;

struct AddonCatalogDescriptor {
    QString type;
    QString id;
    std::optional<QString> name;

    friend bool operator==(const AddonCatalogDescriptor&, const AddonCatalogDescriptor&) = default;
};

struct AddonManifest {
    QString id;
    QString name;
    QStringList resources;
    QStringList types;
    QList<AddonCatalogDescriptor> catalogs;
};

// Reads the manifest; a value of the wrong kind anywhere fails the whole read (DataFormatError).
AddonManifest readAddonManifest(const QJsonObject& json);

bool addonHasStreams(const AddonManifest& manifest);
bool addonHasCatalog(const AddonManifest& manifest);

// The add-on client's base: trimmed, "https://" put in front when it names no scheme (the
// scheme read in any letter case), one trailing "/" removed; none when empty, unreadable or of
// another scheme than http and https.
std::optional<QUrl> addonClientBase(const QString& baseUrl);

// GET "<base>/manifest.json" with the given User-Agent, within `timeout`. A 404 fails with
// AddonNotFoundException, another failed answer with the HTTP client's own error, a body that
// is no JSON object with DataFormatError.
QCoro::Task<AddonManifest> fetchAddonManifest(std::shared_ptr<HttpClient> http, QUrl base, QString userAgent,
                                              Millis timeout);

} // namespace ostrel
