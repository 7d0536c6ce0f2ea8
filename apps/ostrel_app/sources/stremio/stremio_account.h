// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "sources/source_record.h"
#include "state/state_container.h"

#include <QList>
#include <QString>
#include <QStringList>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <memory>

namespace ostrel {

class HttpClient;

// The add-on account service: its address (a local one can be given at start-up with
// OSTREL_ADDON_ACCOUNT_BASE) and the app's HTTP client. The account's credentials go from this
// device to that service only, to read the add-on list; they are never kept or logged.
struct StremioAccountClient {
    std::shared_ptr<HttpClient> http;
    QString baseAddress;
};
extern const ComputedHolder<std::shared_ptr<StremioAccountClient>> stremioAccountClientSource;

struct StremioAccountAddon {
    QString id; // the manifest's id, else the transport address
    QString name; // the manifest's name, else the id
    QString transportUrl;
    QStringList types;
    friend bool operator==(const StremioAccountAddon&, const StremioAccountAddon&) = default;
};

enum class StremioAddonImportStatus { fresh, alreadyPresent, unsupported };

struct StremioAddonImportRow {
    StremioAccountAddon addon;
    StremioAddonImportStatus status = StremioAddonImportStatus::fresh;
    bool selected = false;
    friend bool operator==(const StremioAddonImportRow&, const StremioAddonImportRow&) = default;
};

struct StremioImportSummary {
    int imported = 0;
    int failed = 0;
    QStringList failedNames;
    friend bool operator==(const StremioImportSummary&, const StremioImportSummary&) = default;
};

// The elements of "result.addons" that carry an http or https transport address, in order.
QList<StremioAccountAddon> stremioAddonsFromCollection(const QJsonObject& answer);
// fresh and selected, unless the address is unusable or a source of it already exists.
StremioAddonImportRow normaliseStremioAddonUrl(const StremioAccountAddon& addon, const SourceRecordList& sources);

#ifndef Q_MOC_RUN
// The account's auth key. Failures: STREMIO_LOGIN_HTTP_<status>, STREMIO_LOGIN_ERROR,
// STREMIO_LOGIN_NO_AUTH_KEY; a time-out or transport failure as it is.
QCoro::Task<QString> stremioLogin(std::shared_ptr<StremioAccountClient> client, QString email, QString password);
// Failures: STREMIO_ADDONS_HTTP_<status>, STREMIO_ADDONS_ERROR.
QCoro::Task<QList<StremioAccountAddon>> fetchStremioAddonCollection(std::shared_ptr<StremioAccountClient> client,
                                                                    QString authKey);
// The collection classified against the visible sources, in the collection's order.
QCoro::Task<QList<StremioAddonImportRow>> buildStremioImportRows(StateContainer* container, QString authKey);
// The selected fresh rows added one after the other; a failed one is counted and the next follows.
QCoro::Task<StremioImportSummary> importStremioAddonRows(StateContainer* container, QList<StremioAddonImportRow> rows);
#endif

} // namespace ostrel
