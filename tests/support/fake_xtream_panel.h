// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "support/fake_http_server.h"
#include "support/fake_xtream_catalog.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>

#include <chrono>
#include <optional>

namespace ostrel::test {

// How the fake panel misbehaves.
enum class FakeXtreamMode {
    normal,
    authZero, // every answer {"user_info":{"auth":0}} at 200, as for a wrong password
    expired, // empty lists; the account answer says status "Expired"
    htmlPage, // an HTML login page at 200
    throttled429, // 429, with the Retry-After set by setRetryAfter (none by default)
    throttled503, // 503, likewise
    connectionLimit458, // 458, the panels' "too many connections"
    notFound404,
    gzip, // the normal answer, gzip-compressed
    truncated, // a complete HTTP answer whose JSON stops inside the third element
    slowTrickle, // the normal answer in small pieces with pauses (setTrickle)
    oversized, // a list one byte past the action's cap, whose one element is past 1 MiB
    byteOrderMark, // the normal answer after a UTF-8 byte-order mark
    swappedTypes, // numbers sent as texts and some texts as numbers
    infoAsList, // get_series_info with "info": []
    episodesAsArray, // get_series_info with the episodes as one array instead of by season
};

// A fake Xtream-style panel on a FakeHttpServer: player_api.php with user_info and
// server_info (no action), the category, live, film and series lists, and get_series_info
// with its episodes. Everything comes from a FakeXtreamCatalog, so that answers are the same
// on every run; a test can ask for 100k live streams (generated once, about 33 MB).
//
// Credentials are read from the query the way PHP reads it ("+" is a space); wrong ones get
// auth 0 at status 200, as real panels answer.
class FakeXtreamPanel {
public:
    explicit FakeXtreamPanel(FakeHttpServer& server, FakeXtreamCatalogShape shape = {},
                             QString username = QStringLiteral("alice"), QString password = QStringLiteral("s3cret"));

    // The server's origin, to type as the source's address.
    QString baseUrl() const { return QString::fromLatin1(m_server.origin()); }
    // The source's connection values: baseUrl, username and password.
    QMap<QString, QString> config() const;
    const QString& username() const { return m_username; }
    const QString& password() const { return m_password; }
    const FakeXtreamCatalog& catalog() const { return m_catalog; }

    // Every action answers in `mode` for the next `times` requests (-1: until changed).
    void setMode(FakeXtreamMode mode, int times = -1);
    // One action ("" for the account answer) answers in `mode`, ahead of the panel-wide mode.
    void setActionMode(const QString& action, FakeXtreamMode mode, int times = -1);
    // One action answers this body at 200 (ahead of every mode) until it is given none.
    void setActionBody(const QString& action, std::optional<QByteArray> body);
    void setRetryAfter(std::optional<QByteArray> value) { m_retryAfter = std::move(value); }
    void setTrickle(int pieceSize, std::chrono::milliseconds interval);

    // xmltv.php answers this guide to the right credentials; 404 until one is set.
    void setGuide(QByteArray xmltv) { m_guide = std::move(xmltv); }

    // Requests seen for an action ("" for the account answer, "xmltv.php" for the guide).
    int requestCount(const QString& action) const { return m_counts.value(action); }

    // The byte cap the client applies to an action's text answer.
    static qint64 capOf(const QString& action);

private:
    struct ModeSetting {
        FakeXtreamMode mode = FakeXtreamMode::normal;
        int remaining = -1;
    };

    FakeResponse answer(const RecordedRequest& request);
    FakeResponse guideAnswer(const RecordedRequest& request);
    FakeXtreamMode takeMode(const QString& action);
    QByteArray listBody(const QString& action, bool swapped);
    QByteArray normalBody(const QString& action, const QHash<QString, QString>& query, FakeXtreamMode mode);

    FakeHttpServer& m_server;
    FakeXtreamCatalog m_catalog;
    QString m_username;
    QString m_password;
    ModeSetting m_panelMode;
    QHash<QString, ModeSetting> m_actionModes;
    QHash<QString, QByteArray> m_actionBodies;
    std::optional<QByteArray> m_retryAfter;
    std::optional<QByteArray> m_guide;
    int m_tricklePiece = 61;
    std::chrono::milliseconds m_trickleInterval{2};
    QHash<QString, int> m_counts;
    QHash<QString, QByteArray> m_generated; // large lists, made once
};

} // namespace ostrel::test
