// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "update_test_support.h"

#include "core/app_toasts.h"
#include "lifecycle/app_lifecycle.h"
#include "support/wait_for.h"
#include "updates/ed25519.h"
#include "updates/update_checks.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// Covers the update check from the signed manifest up to the app-wide state. The first tests feed
// answers and key sets straight to the parser and the verifier; the later ones run the update
// service, and then AppUpdateChecks in a container, against a fake server. Answers are signed on
// the spot by a TestSigner whose key set is also handed to the code under test, so one changed
// field or signature is enough for a refusal. This helper returns the text of an
// AppUpdateException, or an empty string when nothing was thrown; other exceptions pass through
// and fail the test.
QString failureOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const AppUpdateException& error) {
        return error.text();
    }
    return {};
}

QString base64Of(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }

QByteArray body(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// Text that holds no JSON object is parsed as an empty one, so it fails for its missing manifest.
UpdateCheckResponse responseOf(const QByteArray& json)
{
    return parseUpdateCheckResponse(QJsonDocument::fromJson(json).object());
}

// Takes the manifest and the signature apart from each other, so that a row can pair a manifest
// with a signature made over something else. The signature is passed as base64 text already.
QByteArray answerWith(const QJsonObject& manifest, const QByteArray& signature, const QString& keyId = "v1")
{
    return body({{"manifest", manifest}, {"signature", QString::fromLatin1(signature)}, {"key_id", keyId}});
}

TEST(UpdateManifest, OnlyASignatureOverTheCanonicalFormByATrustedKeyIsAccepted)
{
    TestSigner signer;
    TrustedUpdateKeys keys = TrustedUpdateKeys::fromKeySetText(signer.keySet());
    // A fixed time, later than the expiry in the expired row, so the result does not depend on the
    // day the test runs.
    const Micros now(1'798'000'000'000'000);
    const QJsonObject full = manifestJson(120, "optional");

    // The members reversed and spread over lines, signed as the sorted compact text.
    QStringList pieces;
    // QJsonObject walks its keys in sorted order, so prepending reverses them. Each value is
    // written inside a small object and cut out again: {"x":120} loses its first 5 characters,
    // leaving 120}, and then the last one, leaving 120.
    for (auto it = full.begin(); it != full.end(); ++it)
        pieces.prepend(
            QStringLiteral("\"%1\" : %2")
                .arg(it.key(),
                     QString::fromUtf8(QJsonDocument(QJsonObject{{"x", it.value()}}).toJson(QJsonDocument::Compact))
                         .mid(5)
                         .chopped(1)));
    const QByteArray spread = "{\n  " + pieces.join(QStringLiteral(",\n  ")).toUtf8() + "\n}";
    // Made over the sorted compact text, not over the spread text that is sent. The row is
    // accepted because verification writes the manifest out again in canonical form, so member
    // order and white space do not count.
    const QByteArray sortedSignature = signer.sign(canonicalJsonBytes(full)).toBase64();

    QJsonObject noChannel = full;
    noChannel.remove("channel");
    // A missing channel is read as stable, and the signature is checked over what was read. A
    // signature over the form without a channel therefore fails.
    QJsonObject stableChannel = noChannel;
    stableChannel.insert("channel", "stable");
    // The text "120" is read as the integer 120 and written back as a number, so it matches a
    // signature over the number and not one over the text.
    QJsonObject buildAsText = full;
    buildAsText.insert("target_build", "120");
    QJsonObject notADate = full;
    notADate.insert("expires_at", "soon");
    QJsonObject expired = full;
    expired.insert("expires_at", "2026-01-01T00:00:00Z");
    // Build 121 under a signature made for build 120.
    QJsonObject tampered = full;
    tampered.insert("target_build", 121);
    QJsonObject playStore = full;
    playStore.insert("transport", "play_store");
    QJsonObject noPlatform = full;
    noPlatform.remove("platform");
    QJsonObject badInteger = full;
    badInteger.insert("min_allowed_build", "soon");

    // This one covers the bytes of the parsed manifest, while sortedSignature covers those of the
    // raw JSON. Rows with either are accepted, which shows that both forms give the same bytes.
    const QByteArray good = signer.sign(canonicalManifestBytes(parseUpdateManifest(full)));
    QByteArray urlSafe = good.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);

    struct Case {
        const char* name;
        QByteArray answer;
        QString failure; // empty: accepted
    };
    // Some rows carry two faults, to pin the order of the steps. An expired manifest with a bad
    // signature fails for the signature, so expiry is judged after it; an unknown key without a
    // signature fails for the key, so the key is looked up first. A missing platform or an unknown
    // transport fails while parsing, before any signature is checked.
    const std::vector<Case> cases = {
        {"members in any order, with white space",
         "{\"key_id\":\"v1\",\"signature\":\"" + sortedSignature + "\",\"manifest\":" + spread + "}",
         {}},
        {"no channel, signed as stable",
         answerWith(noChannel, signer.sign(canonicalJsonBytes(stableChannel)).toBase64()),
         {}},
        {"no channel, signed without it", answerWith(noChannel, signer.sign(canonicalJsonBytes(noChannel)).toBase64()),
         "OTA signature verification failed."},
        {"build as text, signed as an integer", answerWith(buildAsText, sortedSignature), {}},
        {"build as text, signed as text",
         answerWith(buildAsText, signer.sign(canonicalJsonBytes(buildAsText)).toBase64()),
         "OTA signature verification failed."},
        {"an expiry that is no date never expires", signer.answer(notADate), {}},
        {"expired", signer.answer(expired), "OTA manifest has expired."},
        {"expired with a bad signature", answerWith(expired, good.toBase64()), "OTA signature verification failed."},
        {"changed after signing", answerWith(tampered, good.toBase64()), "OTA signature verification failed."},
        {"URL-safe base64 without padding", answerWith(full, urlSafe), {}},
        {"signature that is not base64", answerWith(full, "!!!"), "OTA signature verification failed."},
        {"unknown key without signature", answerWith(full, "", "v9"), "No OTA public key configured for key id v9."},
        {"blank signature", answerWith(full, "  "), "OTA response is missing a signature."},
        {"transport by wire value", signer.answer(playStore), {}},
        {"transport by member name", signer.answer(full).replace("manual_installer", "playStore"),
         "Unsupported OTA transport: playStore"},
        {"no platform", answerWith(noPlatform, good.toBase64()), "Unsupported OTA platform: null"},
        {"integer that is no number", answerWith(badInteger, good.toBase64()), "Invalid integer value in OTA payload."},
        {"no manifest", body({{"signature", QString::fromLatin1(good.toBase64())}, {"key_id", "v1"}}),
         "Invalid OTA response: missing manifest payload"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateManifest accepted;
        // Parsing and verifying both run inside the call, because a row may fail in either of
        // them.
        EXPECT_EQ(failureOf([&] { accepted = verifyUpdateManifest(keys, responseOf(c.answer), now); }), c.failure);
        if (c.failure.isEmpty()) {
            EXPECT_EQ(accepted.targetBuild, 120);
        }
    }
    const UpdateManifest store = parseUpdateManifest(playStore);
    // The wire value play_store and the member name playStore are two different texts: only the
    // first is read from an answer, and it is also the one written back.
    EXPECT_EQ(store.transport, AppUpdateTransport::playStore);
    EXPECT_EQ(updateManifestToJson(store).value("transport").toString(), QStringLiteral("play_store"));
    EXPECT_EQ(parseUpdateManifest(notADate).expiresAt, std::nullopt);
    // The unreadable expiry counts as none, yet its text is kept for the canonical form. Dropping
    // it would change the signed bytes, and the signature would no longer match.
    EXPECT_TRUE(canonicalManifestBytes(parseUpdateManifest(notADate)).contains("\"expires_at\":\"soon\""));
}

// A locked manifest is stored and read back at the next start: an address that would read back
// as another one counts as none, so the stored form is the manifest that was read and signed.
TEST(UpdateManifest, AnAddressWhoseWrittenFormReadsAsAnotherCountsAsNone)
{
    struct Case {
        const char* address;
        bool kept;
    };
    const Case cases[] = {
        {"https://downloads.example.org/ostrel-2.1.0.dmg", true},
        {"https://downloads.example.org/ostrel%202.1.0.dmg#part", true},
        {"h.246+02:0###0", false},
        {"https://downloads.example.org/a#b#c", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        QJsonObject json = manifestJson(120, "required");
        // Replaces the address of the sample manifest, so the address is all that differs between
        // the rows.
        json.insert(QStringLiteral("download_url"), QString::fromLatin1(c.address));
        const UpdateManifest manifest = parseUpdateManifest(json);
        EXPECT_EQ(manifest.downloadUrl.has_value(), c.kept);
        // Writes the manifest out and reads it in again, as storing a locked one does. Equal
        // canonical bytes mean that the signature received with it still fits after a restart.
        const UpdateManifest stored = parseUpdateManifest(updateManifestToJson(manifest));
        EXPECT_TRUE(stored == manifest);
        EXPECT_EQ(canonicalManifestBytes(stored), canonicalManifestBytes(manifest));
    }
}

TEST(UpdateManifest, TheKeySetReadsAsJsonOrLooselyAndRefusesWhatIsNeither)
{
    TestSigner signer;
    const QString key = QString::fromLatin1(signer.publicKey().toBase64());
    const QString urlSafe = QString::fromLatin1(
        signer.publicKey().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    struct Case {
        const char* name;
        QString text;
        // Zero is a valid outcome: blank text and empty braces give a set without keys, and only
        // the negative rows have to throw.
        int keys; // -1: refused
        QString failure;
    };
    // Keys and values may stand without quotes or in single quotes, and a key may be plain or
    // URL-safe base64. One bad key or key id refuses the whole set, even beside a good one, while
    // members that are blank or no text are left out. A refused row without a text has to fail
    // with some message, whichever it is.
    const std::vector<Case> cases = {
        {"JSON", QStringLiteral("{\"v1\":\"%1\"}").arg(key), 1, {}},
        {"unquoted", QStringLiteral("{ v1 : %1 }").arg(urlSafe), 1, {}},
        {"single quotes", QStringLiteral("{'v1': '%1', 'v2': '%1'}").arg(key), 2, {}},
        {"empty braces", QStringLiteral(" {} "), 0, {}},
        {"blank", QStringLiteral("   "), 0, {}},
        {"non-text and blank members are skipped",
         QStringLiteral("{\"v1\":\"%1\",\"v2\":5,\"v3\":\"  \"}").arg(key),
         1,
         {}},
        {"not an object", QStringLiteral("[\"%1\"]").arg(key), -1,
         QStringLiteral("OSTREL_OTA_PUBLIC_KEYS must be a JSON object.")},
        {"a piece without a colon", QStringLiteral("{v1 %1}").arg(key), -1, {}},
        {"a colon first", QStringLiteral("{:%1}").arg(key), -1, {}},
        {"a key that is not base64", QStringLiteral("{\"v1\":\"not*base64\"}"), -1, {}},
        {"a key of 31 bytes", QStringLiteral("{\"v1\":\"%1\"}").arg(base64Of(signer.publicKey().left(31))), -1,
         QStringLiteral("OTA public key v1 is not a 32-byte Ed25519 key.")},
        {"a key of 33 bytes", QStringLiteral("{\"v1\":\"%1\"}").arg(base64Of(signer.publicKey() + "x")), -1,
         QStringLiteral("OTA public key v1 is not a 32-byte Ed25519 key.")},
        {"an empty key id", QStringLiteral("{\"v1\":\"%1\",\"\":\"%1\"}").arg(key), -1,
         QStringLiteral("An OTA public key has an empty key id.")},
        {"a blank key id", QStringLiteral("{\"v1\":\"%1\",\" \":\"%1\"}").arg(key), -1,
         QStringLiteral("An OTA public key has an empty key id.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<TrustedUpdateKeys> keys;
        // When reading throws, the assignment does not take place and keys stays empty.
        const QString failure = failureOf([&] { keys = TrustedUpdateKeys::fromKeySetText(c.text); });
        if (c.keys < 0) {
            EXPECT_FALSE(failure.isEmpty());
            if (!c.failure.isEmpty())
                EXPECT_EQ(failure, c.failure);
            // A refused text leaves no set to look into, so the checks below have to be passed
            // over.
            continue;
        }
        ASSERT_TRUE(keys) << failure.toStdString();
        EXPECT_EQ(keys->isEmpty(), c.keys == 0);
        if (c.keys > 0)
            EXPECT_EQ(keys->key("v1"), signer.publicKey());
    }
}

TEST(UpdateManifest, KeysOfSmallOrderAreRefusedWhenTheSetIsReadAndNeverVerify)
{
    // An encoded point starts with the lowest byte of y, so y = 1 is one byte 0x01 followed by 31
    // zero bytes.
    const QByteArray identity = QByteArray(1, '\x01') + QByteArray(31, '\0');
    const QByteArray message = "{\"target_build\":999}";
    // The identity point and a zero scalar: without the refusal this verifies any message.
    const QByteArray forged = identity + QByteArray(32, '\0');
    EXPECT_FALSE(verifyEd25519(identity, message, forged));

    // The top bit of the last byte holds the sign of x. The comparison masks it off, 0x80 & 0x7f =
    // 0x00, so this form is recognised as the identity too.
    QByteArray signedIdentity = identity;
    signedIdentity[31] = char(0x80);
    // The field prime p is 2^255 - 19, which starts with 0xed and ends with 0x7f. This is p + 1,
    // so it starts with 0xee, and it stands for y = 1 as well.
    QByteArray nonCanonicalOne(32, '\xff');
    nonCanonicalOne[0] = char(0xee);
    nonCanonicalOne[31] = char(0x7f);
    // p - 1, that is y = -1, differs from p in the first byte alone: 0xec instead of 0xed.
    QByteArray minusOne(32, '\xff');
    minusOne[0] = char(0xec);
    minusOne[31] = char(0x7f);
    // The last byte 0x85 is 0x05 with the sign bit set, and 0x85 & 0x7f = 0x05 matches the entry
    // in the table.
    const QByteArray orderEight =
        QByteArray::fromHex("26e8958fc2b227b045c3f489f2ef98f0d5dfac05d3c63339b13802886d53fc85");
    struct Case {
        const char* name;
        QByteArray key;
    };
    const std::vector<Case> cases = {
        {"the identity", identity},
        {"the identity with the sign bit set", signedIdentity},
        {"all zeros", QByteArray(32, '\0')},
        {"the point of order two", minusOne},
        {"a point of order eight, its x negative", orderEight},
        {"the identity written as p + 1", nonCanonicalOne},
    };
    TestSigner signer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The refusal sits in two places: here in the key test itself, and below in the reading of
        // a set, where a good v1 does not save a set whose v2 is of small order.
        EXPECT_TRUE(isSmallOrderEd25519Key(c.key));
        const QString set =
            QStringLiteral("{\"v1\":\"%1\",\"v2\":\"%2\"}").arg(base64Of(signer.publicKey()), base64Of(c.key));
        EXPECT_EQ(failureOf([&] { TrustedUpdateKeys::fromKeySetText(set); }),
                  QStringLiteral("OTA public key v2 is a point of small order, which any signature matches."));
    }
    // A real key still reads and verifies as before.
    EXPECT_FALSE(isSmallOrderEd25519Key(signer.publicKey()));
    // The counterpart to the refusals: an ordinary key must not be caught by the small-order test,
    // or no update could be accepted at all.
    EXPECT_TRUE(verifyEd25519(signer.publicKey(), message, signer.sign(message)));
    EXPECT_EQ(TrustedUpdateKeys::fromKeySetText(signer.keySet()).key("v1"), signer.publicKey());
}

// Each check against a fake makers' server: what the state shows, what is reported and what
// is remembered.
TEST(UpdateCheck, AnswersAreAcceptedOnlySignedAndNotBackwardsAndFailuresKeepTheAppGoing)
{
    TestSigner signer;
    struct Case {
        const char* name;
        FakeResponse answer;
        AppUpdateAvailability availability;
        qint64 shownBuild; // the manifest's target build in the state
        QString error; // empty: none; "*": any text
        bool locked;
        // Comes last and has a default, so just the one row that needs it has to name it.
        bool unreachable = false;
    };
    const QJsonObject optional = manifestJson(120, "optional");
    // The installed build is 100. A lowest allowed build of 110 turns an optional offer into a
    // required one, because 100 < 110, and locks it. Build 90 is accepted when the manifest offers
    // nothing, and refused when it is offered as an update. Rows with an error show build 100, the
    // installed one.
    const std::vector<Case> cases = {
        {"newer optional",
         FakeResponse::json(signer.answer(optional)),
         AppUpdateAvailability::optional,
         120,
         {},
         false},
        {"required below the allowed build",
         FakeResponse::json(signer.answer(manifestJson(120, "optional", 110))),
         AppUpdateAvailability::required,
         120,
         {},
         true},
        {"same build",
         FakeResponse::json(signer.answer(manifestJson(100, "optional"))),
         AppUpdateAvailability::none,
         100,
         {},
         false},
        {"none below the installed build",
         FakeResponse::json(signer.answer(manifestJson(90, "none"))),
         AppUpdateAvailability::none,
         90,
         {},
         false},
        {"optional below the installed build", FakeResponse::json(signer.answer(manifestJson(90, "optional"))),
         AppUpdateAvailability::none, 100, "Rejected OTA target older than installed app.", false},
        {"bad signature", FakeResponse::json(answerWith(optional, signer.sign("other").toBase64())),
         AppUpdateAvailability::none, 100, "OTA signature verification failed.", false},
        {"malformed", FakeResponse::json("{\"manifest\": 5}"), AppUpdateAvailability::none, 100,
         "Invalid OTA response: missing manifest payload", false},
        {"not JSON", FakeResponse::json("<html>"), AppUpdateAvailability::none, 100, "*", false},
        {"server error", FakeResponse::json("{\"error\":{\"code\":\"DOWN\",\"message\":\"down\"}}", 503),
         AppUpdateAvailability::none, 100, "*", false},
        {"unreachable", FakeResponse::json(signer.answer(optional)), AppUpdateAvailability::none, 100, "*", false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateFixture fixture(signer.keySet());
        fixture.server.route("GET", kCheckPath, c.answer);
        // The unreachable row swaps the client and keeps the same keys and the same installed
        // build, so its outcome differs for that reason alone.
        std::shared_ptr<AppUpdateService> service =
            c.unreachable ? fixture.makeService(signer.keySet(), QStringLiteral("100"), fixture.unreachableClient())
                          : fixture.service;
        const AppUpdateState state = test::waitFor(loadAppUpdateSnapshot(service, AppSurface::tv, &fixture.reporter));
        EXPECT_EQ(state.availability(), c.availability);
        EXPECT_EQ(state.manifest().targetBuild, c.shownBuild);
        EXPECT_EQ(state.installPhase, AppUpdateInstallPhase::idle);
        EXPECT_FALSE(state.isChecking);
        // Read back from the preferences and not from the service, so this is what the next start
        // would find.
        const StoredUpdateState stored = loadStoredUpdateState(fixture.preferences);
        EXPECT_EQ(stored.lockedRequiredManifest.has_value(), c.locked);
        if (c.error.isEmpty()) {
            EXPECT_EQ(state.error, std::nullopt);
            EXPECT_TRUE(fixture.reporter.reports.empty());
            // The sequence number the sample manifests carry unless a row sets another. It is
            // stored with the key id when an answer is accepted, and later answers are measured
            // against it.
            EXPECT_EQ(stored.lastAcceptedSequence, 10);
            EXPECT_EQ(stored.lastManifestKeyId, QStringLiteral("v1"));
        } else {
            // Asserted, because the text is read through the optional right after.
            ASSERT_TRUE(state.error);
            if (c.error != u"*") {
                EXPECT_EQ(*state.error, c.error);
            }
            // The installed build stands in, and a refused answer changes nothing stored.
            EXPECT_EQ(state.manifest().targetVersion, QStringLiteral("2.0.0"));
            EXPECT_EQ(state.manifest().transport, AppUpdateTransport::manualInstaller);
            // Equal to an untouched state: a refused answer leaves no sequence, no key id and no
            // lock behind.
            EXPECT_EQ(stored, StoredUpdateState{});
            // A failure does not escape from the load. It shows as the error in the state and as
            // one report, tagged with the surface.
            ASSERT_EQ(fixture.reporter.reports.size(), 1u);
            EXPECT_EQ(fixture.reporter.reports[0].report.message, QStringLiteral("App update snapshot refresh failed"));
            EXPECT_EQ(fixture.reporter.reports[0].report.tags.value("surface"), QStringLiteral("tv"));
        }
        // Nothing arrived at the server here, so there is no last request to look at.
        if (c.unreachable) {
            EXPECT_EQ(fixture.server.requestCount(), 0);
            continue;
        }
        const RecordedRequest request = fixture.server.lastRequest();
        EXPECT_EQ(request.queryValue("platform"), QStringLiteral("linux"));
        EXPECT_EQ(request.queryValue("surface"), QStringLiteral("tv"));
        EXPECT_EQ(request.queryValue("distribution"), QStringLiteral("direct"));
        EXPECT_EQ(request.queryValue("channel"), QStringLiteral("stable"));
        EXPECT_EQ(request.queryValue("installed_version"), QStringLiteral("2.0.0"));
        EXPECT_EQ(request.queryValue("installed_build"), QStringLiteral("100"));
        // The check carries no sign-in, so it works the same with or without an account.
        EXPECT_FALSE(request.hasHeader("Authorization"));
    }
}

TEST(UpdateCheck, ARequiredBuildStaysLockedWhileTheServerIsAwayUntilItIsInstalled)
{
    TestSigner signer;
    UpdateFixture fixture(signer.keySet());
    // The installed build 100 is below the allowed 110, so this answer is required and gets
    // locked. Its sequence, 10, is the mark that the answers below are compared with.
    fixture.server.route("GET", kCheckPath, FakeResponse::json(signer.answer(manifestJson(120, "optional", 110, 10))));
    AppUpdateState state =
        test::waitFor(loadAppUpdateSnapshot(fixture.service, AppSurface::desktop, &fixture.reporter));
    ASSERT_TRUE(state.isUpdateRequired());

    // Unreachable, then an older sequence, then a bad signature: still required, with the error.
    const std::shared_ptr<AppUpdateService> away =
        fixture.makeService(signer.keySet(), QStringLiteral("100"), fixture.unreachableClient());
    struct Trouble {
        const char* name;
        std::shared_ptr<AppUpdateService> service;
        QByteArray answer;
    };
    // Each answer offers build 130 with availability none, which would lift the requirement if it
    // were believed. The rollback is signed properly and fails for its sequence, 9 after 10. The
    // last one has the newer sequence 11, so its signature is what stops it.
    const std::vector<Trouble> troubles = {
        {"unreachable", away, {}},
        {"rollback", fixture.service, signer.answer(manifestJson(130, "none", 0, 9))},
        {"bad signature", fixture.service, answerWith(manifestJson(130, "none", 0, 11), signer.sign("x").toBase64())},
    };
    for (const Trouble& trouble : troubles) {
        SCOPED_TRACE(trouble.name);
        fixture.server.route("GET", kCheckPath, FakeResponse::json(trouble.answer));
        state = test::waitFor(loadAppUpdateSnapshot(trouble.service, AppSurface::desktop, &fixture.reporter));
        EXPECT_TRUE(state.isUpdateRequired());
        EXPECT_EQ(state.manifest().targetBuild, 120);
        EXPECT_TRUE(state.error.has_value());
        // Still 10 after the answer with sequence 11, so a sequence counts only once its signature
        // has been accepted.
        EXPECT_EQ(loadStoredUpdateState(fixture.preferences).lastAcceptedSequence, 10);
    }
    // Left over from the last round of the loop, the bad signature.
    EXPECT_EQ(state.error, QStringLiteral("OTA signature verification failed."));
    EXPECT_TRUE(fixture.reporter.reports.empty()) << "the locked fallback is not reported";

    // Build 110 installed: the lock goes at the next check, even without the server.
    fixture.server.setFallback([](const RecordedRequest&) { return FakeResponse::text("", 404); });
    // With its route gone the check falls through to the 404 answer, so the lock cannot have been
    // lifted by a manifest.
    fixture.server.removeRoute("GET", kCheckPath);
    // Build 110 equals the lowest allowed build. That is enough, since only a build below it is
    // required to update.
    std::shared_ptr<AppUpdateService> updated = fixture.makeService(signer.keySet(), QStringLiteral("110"));
    state = test::waitFor(loadAppUpdateSnapshot(updated, AppSurface::desktop, &fixture.reporter));
    EXPECT_EQ(state.availability(), AppUpdateAvailability::none);
    EXPECT_FALSE(loadStoredUpdateState(fixture.preferences).lockedRequiredManifest);
    // The key id is stored beside the locked manifest and has to go with it.
    EXPECT_FALSE(fixture.preferences.contains("ota.lockedRequiredKeyId"));
}

TEST(UpdateCheck, ADismissedBuildSurvivesOnlyItsOwnOfferAndNoKeysMeansNoRequest)
{
    TestSigner signer;
    // Build 120 is set aside beforehand and then offered again, or passed over by 130. A dismissal
    // belongs to one build, so the newer offer shows as not dismissed.
    for (const qint64 offered : {120, 130}) {
        SCOPED_TRACE(offered);
        UpdateFixture fixture(signer.keySet());
        fixture.preferences.setInteger("ota.lastDismissedOptionalBuild", 120);
        fixture.server.route("GET", kCheckPath, FakeResponse::json(signer.answer(manifestJson(offered, "optional"))));
        const AppUpdateState state =
            test::waitFor(loadAppUpdateSnapshot(fixture.service, AppSurface::desktop, &fixture.reporter));
        EXPECT_EQ(state.snapshot.dismissedBuild, offered == 120 ? std::optional<qint64>(120) : std::nullopt);
        EXPECT_EQ(state.isDismissed(), offered == 120);
        // The stored value is removed as well, not just left out of the state, so it does not come
        // back at the next start.
        EXPECT_EQ(fixture.preferences.readInteger("ota.lastDismissedOptionalBuild"),
                  offered == 120 ? std::optional<qint64>(120) : std::nullopt);
    }

    // With no key to check an answer against, the check gives up before it asks the server. That
    // still counts as a failure and is reported once.
    UpdateFixture unconfigured(QString{});
    const AppUpdateState state =
        test::waitFor(loadAppUpdateSnapshot(unconfigured.service, AppSurface::desktop, &unconfigured.reporter));
    EXPECT_EQ(state.error, QStringLiteral("OTA public keys are not configured."));
    EXPECT_EQ(state.availability(), AppUpdateAvailability::none);
    EXPECT_EQ(unconfigured.server.requestCount(), 0);
    EXPECT_EQ(unconfigured.reporter.reports.size(), 1u);
}

// A server that holds its answer never holds the start: the first state comes from what is
// stored at once (a locked required build included), and the answer is published when it comes.
TEST(UpdateChecks, TheFirstStateComesFromWhatIsStoredWhileTheServerHangs)
{
    TestSigner signer;
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "nothing stored");
        UpdateFixture fixture(signer.keySet());
        // Runs one complete check first, to leave a locked build 120 in the preferences for the
        // start that follows.
        if (locked) {
            fixture.server.route("GET", kCheckPath,
                                 FakeResponse::json(signer.answer(manifestJson(120, "optional", 110, 10))));
            ASSERT_TRUE(test::waitFor(loadAppUpdateSnapshot(fixture.service, AppSurface::desktop, &fixture.reporter))
                            .isUpdateRequired());
        }
        // The gate keeps the answer back until release("held"). Its sequence, 11, is above the 10
        // of the locked manifest, so it is accepted once it arrives.
        fixture.server.route(
            "GET", kCheckPath,
            FakeResponse::json(signer.answer(manifestJson(130, "optional", 0, 11))).withHeadGate("held"));
        // The locked round has already made a request, so the wait below counts from here and not
        // from zero.
        const int asked = fixture.server.requestCount();
        StateContainer& container = *fixture.container;
        // Declared after the fixture, and so destroyed before the container it refers to.
        AppUpdateChecks checks(container);
        // Empty while the first state is still loading, so has_value() tells whether there is
        // something to show.
        const auto value = [&] { return container.read(appUpdateStateLoader).dataValue(); };
        checks.surfaceResolved(AppSurface::desktop);
        // Proves that the check is under way, so the state read next is one that did not wait for
        // its answer.
        ASSERT_TRUE(fixture.server.waitForRequests(asked + 1));
        ASSERT_TRUE(value().has_value()) << "the state waits for the server";
        EXPECT_TRUE(value()->isChecking);
        EXPECT_EQ(value()->isUpdateRequired(), locked);
        // The locked manifest's build 120 when there is one, otherwise the installed build 100.
        EXPECT_EQ(value()->manifest().targetBuild, locked ? 120 : 100);
        EXPECT_FALSE(value()->error);

        fixture.server.release("held");
        ASSERT_TRUE(spinUntil([&] { return value() && !value()->isChecking; }));
        // The new manifest names no lowest allowed build above 100, so the locked requirement
        // gives way to an optional offer.
        EXPECT_EQ(value()->availability(), AppUpdateAvailability::optional);
        EXPECT_EQ(value()->manifest().targetBuild, 130);
    }
}

// The app-wide state as the root drives it: nothing before the surface is known, then the
// first check, a check every 15 minutes and on return to the foreground, each visible for at
// least 450 ms; a failed installation raises its toast.
TEST(UpdateChecks, TheStateFollowsTheSurfaceTheTimerAndTheForeground)
{
    TestSigner signer;
    UpdateFixture fixture(signer.keySet());
    fixture.server.route("GET", kCheckPath, FakeResponse::json(signer.answer(manifestJson(120, "optional"))));
    StateContainer& container = *fixture.container;
    ManualAppLifecycle lifecycle;
    // Held by a pointer so that the test can end it by hand, before the lifecycle and the
    // container it was given.
    auto checks = std::make_unique<AppUpdateChecks>(container, &lifecycle);
    const auto value = [&] { return container.read(appUpdateStateLoader).dataValue(); };

    EXPECT_TRUE(container.read(appUpdateStateLoader).isLoading());
    // Each trigger is tried before there is a surface: a return to the foreground and then a full
    // timer interval. Neither may start a check.
    lifecycle.setState(AppLifecycleState::paused);
    lifecycle.setState(AppLifecycleState::resumed);
    fixture.scheduler.advance(kUpdateCheckInterval);
    // Lets queued work run first, otherwise a request started by mistake might not show up in the
    // count yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(fixture.server.requestCount(), 0) << "no check before the surface is known";

    checks->surfaceResolved(AppSurface::desktop);
    ASSERT_TRUE(spinUntil([&] { return value() && !value()->isChecking; }));
    EXPECT_EQ(value()->availability(), AppUpdateAvailability::optional);
    EXPECT_EQ(fixture.server.requestCount(), 1);

    // The next answer is the same build, now required; the check shows the old value meanwhile.
    fixture.server.route("GET", kCheckPath, FakeResponse::json(signer.answer(manifestJson(120, "required", 0, 11))));
    // The interval is split to hit its edge: one millisecond short nothing is sent, and the last
    // millisecond starts the check.
    fixture.scheduler.advance(kUpdateCheckInterval - 1ms);
    EXPECT_EQ(fixture.server.requestCount(), 1);
    fixture.scheduler.advance(1ms);
    ASSERT_TRUE(value() && value()->isChecking);
    EXPECT_EQ(value()->availability(), AppUpdateAvailability::optional);
    // The answer is in once the rest of the 450 ms is waited for.
    ASSERT_TRUE(spinUntil([&] { return fixture.scheduler.pendingCount() == 2; }));
    // The two pending entries just waited for are the interval timer and the rest of the display
    // time. The clock stands still until the test moves it, so the state keeps checking although
    // the answer is in.
    EXPECT_EQ(fixture.server.requestCount(), 2);
    EXPECT_TRUE(value()->isChecking) << "shown for 450 ms at least";
    fixture.scheduler.advance(kMinimumCheckDisplay);
    ASSERT_TRUE(spinUntil([&] { return value() && !value()->isChecking; }));
    EXPECT_TRUE(value()->isUpdateRequired());

    // Back in the foreground, a second surface value: one more check, still one timer.
    checks->surfaceResolved(AppSurface::tv);
    // The new surface alone does not start a check; the resume does. The total of 3 requests below
    // leaves room for just one, and a second interval timer would have made three pending entries
    // instead of two.
    lifecycle.setState(AppLifecycleState::hidden);
    lifecycle.setState(AppLifecycleState::resumed);
    ASSERT_TRUE(spinUntil([&] { return fixture.scheduler.pendingCount() == 2; }));
    EXPECT_EQ(fixture.server.requestCount(), 3);
    fixture.scheduler.advance(kMinimumCheckDisplay);
    ASSERT_TRUE(spinUntil([&] { return value() && !value()->isChecking; }));
    // The check asks for the surface resolved last, and the snapshot records the same one.
    EXPECT_EQ(fixture.server.lastRequest().queryValue("surface"), QStringLiteral("tv"));
    EXPECT_EQ(value()->snapshot.context.surface, AppSurface::tv);

    // An installation that failed: one report and the toast.
    AppUpdateState failed = *value();
    failed.installPhase = AppUpdateInstallPhase::failed;
    failed.error = QStringLiteral("Unable to open the downloaded disk image.");
    // Published the way the installer does it, with no real installation behind it: the phase
    // changing to failed is what the toast and the report react to.
    container.notifier(appUpdateStateLoader).publish(failed);
    // The reaction may be queued, so events are processed before the toasts are read.
    QCoreApplication::processEvents();
    const std::vector<AppToast> toasts = container.read(appToastsSource);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].id, QStringLiteral("app-update-failed"));
    EXPECT_EQ(toasts[0].titleFor(l10nForLanguage(OstrelLocale::fr)), QStringLiteral("Échec de la mise à jour"));
    // The only report of the whole test, so the earlier checks ran without one and the failure was
    // not reported twice.
    ASSERT_EQ(fixture.reporter.reports.size(), 1u);
    EXPECT_EQ(fixture.reporter.reports[0].report.message, QStringLiteral("App update installation failed"));
    EXPECT_EQ(fixture.reporter.reports[0].text, QStringLiteral("Unable to open the downloaded disk image."));
    // Ended here, while the lifecycle and the container still exist.
    checks.reset();
}

} // namespace
