// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "updater.h"

#include "host_log.h"
#include "updates/ed25519.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace ostrel {

namespace {

// Checks a JSON release feed for a newer, properly signed build of this program. A check validates
// the public key, fetches and parses the feed, picks the highest build above the running one and
// verifies that item's signature alone. Parsing drops bad items one by one, while a bad document,
// key, transfer or signature ends the check as failed. checkForUpdates starts runCheck, which
// awaits check() and then logs and signals the outcome; check() on its own does neither. Both
// coroutines hold a shared life flag and test it after waiting, since the updater may be destroyed
// meanwhile.
constexpr qint64 kMaxFeedBytes = 1024 * 1024;

// Accepts a JSON number only if it is whole and not negative. Doubles hold integers exactly up to
// 2^53, about 9.007e15, so the limit of 9.0e15 stays where no rounding can have changed the value:
// 58 passes, while 58.5, -1 and 1e16 give nothing.
std::optional<qint64> wholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number < 0 || number != std::floor(number) || number > 9.0e15)
        return std::nullopt;
    return qint64(number);
}

bool isLowerHex(const QByteArray& text)
{
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

std::optional<UpdateFeedItem> readItem(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    UpdateFeedItem item;
    item.version = object.value(QStringLiteral("version")).toString().trimmed();
    const std::optional<qint64> build = wholeNumber(object.value(QStringLiteral("build")));
    const std::optional<qint64> length = wholeNumber(object.value(QStringLiteral("length")));
    const QJsonValue url = object.value(QStringLiteral("url"));
    const QJsonValue sha256 = object.value(QStringLiteral("sha256"));
    const QJsonValue signature = object.value(QStringLiteral("signature"));
    if (item.version.isEmpty() || !build || !length || !url.isString() || !sha256.isString() || !signature.isString())
        return std::nullopt;
    item.build = *build;
    item.length = *length;
    item.url = QUrl(url.toString(), QUrl::StrictMode);
    const QString scheme = item.url.scheme();
    if (!item.url.isValid() || (scheme != u"https" && scheme != u"http") || item.url.host().isEmpty())
        return std::nullopt;
    // Upper-case digests are accepted but stored in lower case, the form that goes into the signed
    // text.
    item.sha256 = sha256.toString().toLatin1().toLower();
    if (item.sha256.size() != 64 || !isLowerHex(item.sha256))
        return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(signature.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kEd25519SignatureBytes)
        return std::nullopt;
    item.signature = decoded.decoded;
    return item;
}

UpdateCheckResult failure(const QString& message)
{
    return UpdateCheckResult{UpdateCheckStatus::failed, std::nullopt, message};
}

} // namespace

std::vector<UpdateFeedItem> parseUpdateFeed(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw UpdateFeedError("the update feed is not a JSON object");
    const QJsonValue items = document.object().value(QStringLiteral("items"));
    if (!items.isArray())
        throw UpdateFeedError("the update feed has no list of items");
    std::vector<UpdateFeedItem> result;
    for (const QJsonValue& value : items.toArray()) {
        if (std::optional<UpdateFeedItem> item = readItem(value))
            result.push_back(std::move(*item));
    }
    return result;
}

// Must match the signer's text byte for byte: a newline after each field but the last, the URL in
// its percent-encoded form, the digest in lower case. A change here invalidates signatures already
// made.
QByteArray updateItemSignedText(const UpdateFeedItem& item)
{
    QByteArray text("ostrel-update-v1\n");
    text += QByteArray::number(item.build) + '\n';
    text += item.version.toUtf8() + '\n';
    text += item.url.toString(QUrl::FullyEncoded).toUtf8() + '\n';
    text += QByteArray::number(item.length) + '\n';
    text += item.sha256;
    return text;
}

std::optional<UpdateFeedItem> newestUpdateAbove(const std::vector<UpdateFeedItem>& items, qint64 currentBuild)
{
    const UpdateFeedItem* newest = nullptr;
    for (const UpdateFeedItem& item : items) {
        // Strictly greater in both tests: with builds 56, 60, 58, 60 and current build 57, 56 is
        // skipped, the first 60 is taken and the second does not replace it.
        if (item.build > currentBuild && (!newest || item.build > newest->build))
            newest = &item;
    }
    return newest ? std::optional<UpdateFeedItem>(*newest) : std::nullopt;
}

FeedUpdater::FeedUpdater(FeedUrlSource feedUrl, QString publicKey, QString currentBuild)
    : m_feedUrl(std::move(feedUrl))
    , m_publicKey(std::move(publicKey))
    , m_http(std::make_unique<HttpClient>())
    , m_alive(std::make_shared<bool>(true))
{
    bool ok = false;
    const qint64 build = currentBuild.trimmed().toLongLong(&ok);
    // "57" gives 57; "dev", an empty text and "-3" give 0, against which a build from 1 up counts
    // as newer.
    m_currentBuild = ok && build > 0 ? build : 0;
}

// Coroutines still waiting share this flag, so it outlives the updater and tells them not to touch
// it.
FeedUpdater::~FeedUpdater() { *m_alive = false; }

void FeedUpdater::checkForUpdates()
{
    if (m_checking)
        return;
    // Set before the coroutine starts. QCoro tasks run at once up to their first real wait, so a
    // check that fails early, say on a bad key, has already finished and cleared the flag when
    // runCheck returns; setting it afterwards would block later user checks for good.
    m_checking = true;
    // Not awaited: the coroutine frees itself once the check ends. A failure the check did not
    // turn into its result still ends it as a failed check.
    runCheck(this, m_alive);
}

QCoro::Task<void> FeedUpdater::runCheck(FeedUpdater* self, std::shared_ptr<bool> alive)
{
    UpdateCheckResult result;
    try {
        result = co_await self->check();
    } catch (const std::exception& error) {
        result = failure(QString::fromUtf8(error.what()));
    }
    if (!*alive)
        co_return;
    // Cleared before the signal is emitted, so a handler may start the next check straight away.
    self->m_checking = false;
    switch (result.status) {
    case UpdateCheckStatus::upToDate:
        logLine(lcHost(), QStringLiteral("updater: up to date"));
        break;
    case UpdateCheckStatus::updateAvailable:
        logLine(
            lcHost(),
            QStringLiteral("updater: version %1 (%2) is available").arg(result.item->version).arg(result.item->build));
        break;
    case UpdateCheckStatus::failed:
        logWarning(lcHost(), QStringLiteral("updater: check failed: ") + result.message);
        break;
    }
    emit self->checkFinished(result);
}

QCoro::Task<UpdateCheckResult> FeedUpdater::check()
{
    // Copied while the updater still exists; m_alive itself could not be read after the wait if
    // the updater were gone.
    const std::shared_ptr<bool> alive = m_alive;
    const auto key = QByteArray::fromBase64Encoding(m_publicKey.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Tested before the request, so a bad key costs no download. Small-order keys are refused
    // because signatures that verify under them can be made without a private key.
    if (!key || key.decoded.size() != kEd25519PublicKeyBytes || isSmallOrderEd25519Key(key.decoded))
        co_return failure(QStringLiteral("the program's public key is not valid"));
    const std::optional<QString> address = m_feedUrl ? m_feedUrl() : std::nullopt;
    if (!address || address->isEmpty())
        co_return failure(QStringLiteral("no feed address"));

    HttpRequest request = HttpRequest::get(QUrl(*address));
    request.maxBodyBytes = kMaxFeedBytes;
    HttpResponse response;
    try {
        response = co_await m_http->send(std::move(request));
    } catch (const std::exception& error) {
        co_return failure(QStringLiteral("the feed could not be read: ") + QString::fromUtf8(error.what()));
    }
    // The steps below read m_currentBuild, so the check must end here if the updater is gone.
    if (!*alive)
        co_return failure(QStringLiteral("the updater was closed"));

    std::vector<UpdateFeedItem> items;
    try {
        items = parseUpdateFeed(response.body);
    } catch (const UpdateFeedError& error) {
        co_return failure(QString::fromUtf8(error.what()));
    }
    std::optional<UpdateFeedItem> newest = newestUpdateAbove(items, m_currentBuild);
    if (!newest)
        co_return UpdateCheckResult{UpdateCheckStatus::upToDate, std::nullopt, {}};
    // Only the newest counts: falling back to an older signed item would let a tampered feed
    // hold the program back.
    if (!verifyEd25519(key.decoded, updateItemSignedText(*newest), newest->signature))
        co_return failure(
            QStringLiteral("the signature of version %1 (%2) does not match").arg(newest->version).arg(newest->build));
    co_return UpdateCheckResult{UpdateCheckStatus::updateAvailable, std::move(newest), {}};
}

} // namespace ostrel
