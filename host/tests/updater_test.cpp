// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "support/fake_http_server.h"
#include "support/wait_for.h"
#include "updater.h"
#include "updates/ed25519.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <openssl/evp.h>

#include <memory>

using namespace ostrel;
using test::FakeHttpServer;
using test::FakeResponse;

namespace {

// An Ed25519 key pair made for the test.
class TestKey {
public:
    // Generates a fresh random pair, so two TestKey objects in one test hold different keys. The
    // key pointer starts out null, which makes EVP_PKEY_keygen allocate the key; the destructor
    // frees it.
    TestKey()
    {
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(context);
        EVP_PKEY_keygen(context, &m_key);
        EVP_PKEY_CTX_free(context);
    }
    ~TestKey() { EVP_PKEY_free(m_key); }

    QByteArray publicKey() const
    {
        QByteArray raw(32, '\0');
        // OpenSSL reads this as the room in the buffer and writes back the bytes it stored; a raw
        // Ed25519 public key takes 32.
        size_t length = size_t(raw.size());
        EVP_PKEY_get_raw_public_key(m_key, reinterpret_cast<unsigned char*>(raw.data()), &length);
        return raw;
    }
    QByteArray sign(const QByteArray& message) const
    {
        QByteArray signature(64, '\0');
        size_t length = size_t(signature.size());
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        // Ed25519 takes the message whole and hashes internally, so no digest is named here and
        // the signature has to come from the one-shot EVP_DigestSign, not from update calls.
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key);
        EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()));
        EVP_MD_CTX_free(context);
        return signature;
    }

private:
    EVP_PKEY* m_key = nullptr;
};

// Derives the fields other than the signature from the build number, so releases of different
// builds differ throughout: build 58 gives version 1.58.0, length 1058 and the digest of the text
// "58". The signature stays empty until signedRelease fills it.
UpdateFeedItem release(qint64 build)
{
    UpdateFeedItem item;
    item.version = QStringLiteral("1.%1.0").arg(build);
    item.build = build;
    item.url = QUrl(QStringLiteral("https://downloads.example.test/ostrel-%1.tar.gz").arg(build));
    item.length = 1000 + build;
    item.sha256 = QCryptographicHash::hash(QByteArray::number(build), QCryptographicHash::Sha256).toHex();
    return item;
}

QJsonObject itemJson(const UpdateFeedItem& item)
{
    return QJsonObject{{"version", item.version},
                       {"build", double(item.build)},
                       {"url", item.url.toString()},
                       {"length", double(item.length)},
                       {"sha256", QString::fromLatin1(item.sha256)},
                       {"signature", QString::fromLatin1(item.signature.toBase64())}};
}

QByteArray feedOf(const std::vector<UpdateFeedItem>& items)
{
    QJsonArray list;
    for (const UpdateFeedItem& item : items)
        list.append(itemJson(item));
    return QJsonDocument(QJsonObject{{"items", list}}).toJson();
}

UpdateFeedItem signedRelease(const TestKey& key, qint64 build)
{
    UpdateFeedItem item = release(build);
    // Signed last, because the signed text covers the fields release() sets; changing one of them
    // afterwards would make the signature fail.
    item.signature = key.sign(updateItemSignedText(item));
    return item;
}

} // namespace

TEST(UpdateFeed, KeepsWellFormedItemsAndRefusesWhatIsNoFeed)
{
    TestKey key;
    const UpdateFeedItem good = signedRelease(key, 58);
    QJsonObject noSignature = itemJson(good);
    noSignature.remove("signature");
    QJsonObject fractionalBuild = itemJson(good);
    fractionalBuild["build"] = 58.5;
    QJsonObject fileAddress = itemJson(good);
    fileAddress["url"] = "file:///etc/passwd";
    QJsonObject shortDigest = itemJson(good);
    shortDigest["sha256"] = "abc";
    // Seven entries go in and one may come out: four objects have a single member spoiled or
    // removed, and the last two entries are no objects at all. A bad entry costs only itself, not
    // the feed.
    const QByteArray feed = QJsonDocument(QJsonObject{{"items", QJsonArray{itemJson(good), noSignature, fractionalBuild,
                                                                           fileAddress, shortDigest, 7, "x"}}})
                                .toJson();

    const std::vector<UpdateFeedItem> items = parseUpdateFeed(feed);
    ASSERT_EQ(items.size(), 1u);
    // Equality covers all fields, so this also shows that writing and parsing the item loses
    // nothing.
    EXPECT_EQ(items[0], good);

    // In turn: text that is no JSON, JSON that is no object, and an object whose items are no
    // list.
    EXPECT_THROW(parseUpdateFeed("<rss/>"), UpdateFeedError);
    EXPECT_THROW(parseUpdateFeed("[]"), UpdateFeedError);
    EXPECT_THROW(parseUpdateFeed(R"({"items": {}})"), UpdateFeedError);
}

TEST(UpdateFeed, PicksTheNewestBuildAboveThisOne)
{
    // Build 60 sits before a lower build and appears twice, so the pick can rest neither on the
    // list's order nor on builds being unique.
    const std::vector<UpdateFeedItem> items{release(56), release(60), release(58), release(60)};
    EXPECT_EQ(newestUpdateAbove(items, 57)->build, 60);
    EXPECT_EQ(newestUpdateAbove(items, 59)->build, 60);
    EXPECT_FALSE(newestUpdateAbove(items, 60));
    EXPECT_FALSE(newestUpdateAbove({}, 0));
}

TEST(UpdateSignature, AcceptsOnlyTheKeysSignatureOfTheExactText)
{
    TestKey key;
    TestKey other;
    const QByteArray message = updateItemSignedText(release(58));
    const QByteArray signature = key.sign(message);
    EXPECT_TRUE(verifyEd25519(key.publicKey(), message, signature));
    EXPECT_FALSE(verifyEd25519(other.publicKey(), message, signature));
    EXPECT_FALSE(verifyEd25519(key.publicKey(), message + "x", signature));
    QByteArray flipped = signature;
    flipped[10] = char(flipped[10] ^ 1);
    EXPECT_FALSE(verifyEd25519(key.publicKey(), message, flipped));
    // A key or a signature one byte short must yield false, not an error.
    EXPECT_FALSE(verifyEd25519(key.publicKey().left(31), message, signature));
    EXPECT_FALSE(verifyEd25519(key.publicKey(), message, signature.left(63)));
}

TEST(FeedUpdater, ReportsEachOutcomeOfACheck)
{
    TestKey key;
    TestKey intruder;
    FakeHttpServer server;
    const QString publicKey = QString::fromLatin1(key.publicKey().toBase64());
    // Serves the feed under the same path each time and asks a new updater, so no updater state
    // passes from one outcome to the next. Waiting inside the lambda keeps the updater alive until
    // its check has ended.
    auto checkWith = [&](const QByteArray& feed, const QString& build, const QString& useKey = {}) {
        server.route("GET", "/feed.json", FakeResponse::json(feed));
        FeedUpdater updater([&] { return std::optional<QString>(server.url("/feed.json").toString()); },
                            useKey.isEmpty() ? publicKey : useKey, build);
        return test::waitFor(updater.check());
    };

    // Build 56 lies below 57 and is passed over; 60 is above it and carries a good signature.
    const UpdateCheckResult available = checkWith(feedOf({signedRelease(key, 56), signedRelease(key, 60)}), "57");
    EXPECT_EQ(available.status, UpdateCheckStatus::updateAvailable);
    ASSERT_TRUE(available.item);
    EXPECT_EQ(available.item->build, 60);

    EXPECT_EQ(checkWith(feedOf({signedRelease(key, 56)}), "57").status, UpdateCheckStatus::upToDate);

    // The newest is signed by another key: refused, with no fallback to the older release.
    const UpdateCheckResult forged = checkWith(feedOf({signedRelease(key, 58), signedRelease(intruder, 60)}), "57");
    EXPECT_EQ(forged.status, UpdateCheckStatus::failed);
    EXPECT_FALSE(forged.item);

    EXPECT_EQ(checkWith("not json", "57").status, UpdateCheckStatus::failed);
    // Twelve base64 characters hold at most nine bytes, too few for a 32-byte key, so the check
    // fails although the release is properly signed.
    EXPECT_EQ(checkWith(feedOf({signedRelease(key, 60)}), "57", "bm90LWEta2V5").status, UpdateCheckStatus::failed);
    // The identity point as the key: the identity and a zero scalar would sign anything.
    const QByteArray identity = QByteArray(1, '\x01') + QByteArray(31, '\0');
    UpdateFeedItem forgedForAnyKey = release(60);
    forgedForAnyKey.signature = identity + QByteArray(32, '\0');
    const UpdateCheckResult identityKey =
        checkWith(feedOf({forgedForAnyKey}), "57", QString::fromLatin1(identity.toBase64()));
    EXPECT_EQ(identityKey.status, UpdateCheckStatus::failed);
    // The status alone would not tell this from a signature mismatch; the message shows that the
    // key itself was refused.
    EXPECT_EQ(identityKey.message, QStringLiteral("the program's public key is not valid"));

    // The body is no feed either, so the check fails whether the client throws on the status or
    // hands the body on.
    server.route("GET", "/feed.json", FakeResponse::text("gone", 404));
    FeedUpdater missing([&] { return std::optional<QString>(server.url("/feed.json").toString()); }, publicKey, "57");
    EXPECT_EQ(test::waitFor(missing.check()).status, UpdateCheckStatus::failed);

    FeedUpdater noAddress([] { return std::optional<QString>(); }, publicKey, "57");
    EXPECT_EQ(test::waitFor(noAddress.check()).status, UpdateCheckStatus::failed);
}

TEST(FeedUpdater, AUserCheckSignalsOnceAndAbsorbsRepeats)
{
    TestKey key;
    FakeHttpServer server;
    server.route("GET", "/feed.json", FakeResponse::json(feedOf({signedRelease(key, 60)})));
    FeedUpdater updater([&] { return std::optional<QString>(server.url("/feed.json").toString()); },
                        QString::fromLatin1(key.publicKey().toBase64()), "57");
    QSignalSpy finished(&updater, &Updater::checkFinished);
    updater.checkForUpdates();
    // The test has run no event loop since the first call, so that check is still waiting for its
    // answer and absorbs this one; the request count of 1 confirms it.
    updater.checkForUpdates();
    EXPECT_TRUE(updater.isChecking());
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(server.requestCount("/feed.json"), 1);
    EXPECT_FALSE(updater.isChecking());
    EXPECT_EQ(finished.first().first().value<UpdateCheckResult>().status, UpdateCheckStatus::updateAvailable);
}
