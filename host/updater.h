// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "http/http_client.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace ostrel {

// One release the update feed offers.
//
// The feed is a JSON object {"items": [{"version": "1.4.0", "build": 57, "url": "https://…",
// "length": 123456, "sha256": "<hex of the archive>", "signature": "<base64>"}, …]}. Each
// signature is Ed25519 over updateItemSignedText, which binds the build, the version, the
// archive's address, size and digest, so a feed that was tampered with, or an archive swapped
// on its server, is refused by the key built into the program.
struct UpdateFeedItem {
    QString version;
    qint64 build = 0;
    QUrl url;
    qint64 length = 0;
    QByteArray sha256; // lower-case hex
    QByteArray signature; // raw, 64 bytes

    friend bool operator==(const UpdateFeedItem&, const UpdateFeedItem&) = default;
};

class UpdateFeedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The feed's items; items with a missing or ill-typed member are skipped. Throws
// UpdateFeedError when the text is not such an object.
std::vector<UpdateFeedItem> parseUpdateFeed(const QByteArray& json);
// What an item's signature covers: "ostrel-update-v1\n<build>\n<version>\n<url>\n<length>\n<sha256>".
QByteArray updateItemSignedText(const UpdateFeedItem& item);
// The item with the highest build above `currentBuild` (the first of equals), or none.
std::optional<UpdateFeedItem> newestUpdateAbove(const std::vector<UpdateFeedItem>& items, qint64 currentBuild);

enum class UpdateCheckStatus { upToDate, updateAvailable, failed };

struct UpdateCheckResult {
    UpdateCheckStatus status = UpdateCheckStatus::failed;
    std::optional<UpdateFeedItem> item; // the newer release, when one is available
    QString message;
};

// The program's updater: checks the feed when the user asks.
class Updater : public QObject {
    Q_OBJECT

public:
    // Starts a check the user asked for; a check already running absorbs the request.
    virtual void checkForUpdates() = 0;

signals:
    void checkFinished(const ostrel::UpdateCheckResult& result);
};

// Reads the feed over HTTP(S), picks the newest release above this build and checks its
// signature against the program's public key; the outcome is logged and signalled.
class FeedUpdater final : public Updater {
    Q_OBJECT

public:
    using FeedUrlSource = std::function<std::optional<QString>()>;

    // `publicKey` is base64 of the raw key; `currentBuild` this program's build number (a
    // text that is not a whole number counts as 0).
    FeedUpdater(FeedUrlSource feedUrl, QString publicKey, QString currentBuild);
    ~FeedUpdater() override;

    void checkForUpdates() override;
    bool isChecking() const { return m_checking; }

    // One check from start to end; never throws.
    QCoro::Task<UpdateCheckResult> check();

private:
    // Not a lambda: its frame keeps the updater's address and its life flag by value.
    static QCoro::Task<void> runCheck(FeedUpdater* self, std::shared_ptr<bool> alive);

    FeedUrlSource m_feedUrl;
    QString m_publicKey;
    qint64 m_currentBuild = 0;
    std::unique_ptr<HttpClient> m_http;
    std::shared_ptr<bool> m_alive;
    bool m_checking = false;
};

} // namespace ostrel

Q_DECLARE_METATYPE(ostrel::UpdateCheckResult)
