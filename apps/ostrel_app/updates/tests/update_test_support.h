// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// What the update tests share: a signing key made for the test, manifests signed with it, and
// the services of a container whose makers' server is a fake one on 127.0.0.1.

#include "account/api_client.h"
#include "account/secure_session_store.h"
#include "account/session_sources.h"
#include "clock/fake_clock.h"
#include "core/app_services.h"
#include "preferences/preferences.h"
#include "secure_store/memory_secure_store.h"
#include "state/state_container.h"
#include "support/fake_http_server.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "updates/update_check.h"
#include "updates/update_installer.h"
#include "updates/update_manifest.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <openssl/evp.h>

#include <memory>

namespace ostrel::test {

// An Ed25519 key pair made for one test.
class TestSigner {
public:
    TestSigner()
        : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"))
    {
    }
    ~TestSigner() { EVP_PKEY_free(m_key); }
    TestSigner(const TestSigner&) = delete;
    TestSigner& operator=(const TestSigner&) = delete;

    QByteArray publicKey() const
    {
        QByteArray out(32, '\0');
        size_t length = size_t(out.size());
        EVP_PKEY_get_raw_public_key(m_key, reinterpret_cast<unsigned char*>(out.data()), &length);
        return out;
    }
    QByteArray sign(const QByteArray& message) const
    {
        QByteArray signature(64, '\0');
        size_t length = size_t(signature.size());
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key);
        EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()));
        EVP_MD_CTX_free(context);
        return signature;
    }
    // {"<id>": "<base64 of the public key>"}
    QString keySet(const QString& id = QStringLiteral("v1")) const
    {
        return QStringLiteral("{\"%1\":\"%2\"}").arg(id, QString::fromLatin1(publicKey().toBase64()));
    }
    // The answer to a check: the manifest as given, signed over its canonical form as read.
    QByteArray answer(const QJsonObject& manifest, const QString& keyId = QStringLiteral("v1")) const
    {
        const QByteArray signature = sign(canonicalManifestBytes(parseUpdateManifest(manifest)));
        return QJsonDocument(QJsonObject{{QStringLiteral("manifest"), manifest},
                                         {QStringLiteral("signature"), QString::fromLatin1(signature.toBase64())},
                                         {QStringLiteral("key_id"), keyId}})
            .toJson(QJsonDocument::Compact);
    }

private:
    EVP_PKEY* m_key;
};

// A manifest of this program's platform with every member set.
inline QJsonObject manifestJson(qint64 targetBuild, const char* availability, qint64 minAllowedBuild = 0,
                                qint64 sequence = 10)
{
    return QJsonObject{
        {QStringLiteral("manifest_version"), QStringLiteral("1")},
        {QStringLiteral("platform"), QStringLiteral("linux")},
        {QStringLiteral("surface"), QStringLiteral("desktop")},
        {QStringLiteral("distribution"), QStringLiteral("direct")},
        {QStringLiteral("channel"), QStringLiteral("stable")},
        {QStringLiteral("target_version"), QStringLiteral("2.1.0")},
        {QStringLiteral("target_build"), targetBuild},
        {QStringLiteral("min_supported_version"), QStringLiteral("1.0.0")},
        {QStringLiteral("min_allowed_build"), minAllowedBuild},
        {QStringLiteral("release_sequence"), sequence},
        {QStringLiteral("availability"), QString::fromLatin1(availability)},
        {QStringLiteral("transport"), QStringLiteral("manual_installer")},
        {QStringLiteral("download_url"), QStringLiteral("https://downloads.example.org/ostrel-2.1.0.dmg")},
        {QStringLiteral("store_url"), QJsonValue()},
        {QStringLiteral("sha256"), QStringLiteral("00")},
        {QStringLiteral("size"), 1234},
        {QStringLiteral("notes_url"), QJsonValue()},
        {QStringLiteral("published_at"), QStringLiteral("2026-12-30T10:00:00Z")},
        {QStringLiteral("expires_at"), QJsonValue()},
    };
}

inline const QString kCheckPath = QStringLiteral("/v1/app-updates/check");

// One container over real services: preferences in a temporary file, the makers' server a
// fake one, a fake clock and scheduler for the app's timers, and an update service that
// trusts the test key and says it is build 100 ("2.0.0").
struct UpdateFixture {
    explicit UpdateFixture(const QString& keySet, QString installedBuild = QStringLiteral("100"))
        : preferences(dir.file(QStringLiteral("preferences.json")))
    {
        ApiClientOptions options;
        options.baseAddress = QString::fromLatin1(server.origin());
        options.sessionStore = std::make_shared<SecureSessionStore>(std::make_shared<MemorySecureStore>(), reporter);
        client = std::shared_ptr<ApiClient>(initApiClient(reporter, std::move(options)));
        services = std::make_unique<AppServices>(
            AppServices{preferences, clock, scheduler, reporter, client->sharedHttpClient(), nullptr, client, nullptr});
        service = makeService(keySet, std::move(installedBuild));
        // Opening records what it was given and answers the status written in "open-status".
        openScript = dir.write(QStringLiteral("open.sh"),
                               "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/opened\"\n"
                               "exit $(cat \"$(dirname \"$0\")/open-status\" 2>/dev/null || echo 0)\n");
        QFile::setPermissions(openScript, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        AppUpdateInstaller::Options installing;
        installing.openProgram = openScript;
        installing.folder = dir.file(QStringLiteral("updates"));
        installer = std::make_shared<AppUpdateInstaller>(clock, scheduler, reporter, installing);
        container =
            std::make_unique<StateContainer>(scheduler,
                                             std::vector<Override>{appUpdateServiceState.overrideWithValue(service),
                                                                   appUpdateInstaller.overrideWithValue(installer)},
                                             FailureObserver{}, ContainerServices::of(*services));
    }

    std::shared_ptr<AppUpdateService> makeService(const QString& keySet, QString installedBuild,
                                                  std::shared_ptr<ApiClient> over = nullptr)
    {
        return std::make_shared<AppUpdateService>(
            over ? over : client, preferences, clock, keySet,
            UpdateBuildValues{QString(), QString(), QStringLiteral("2.0.0"), std::move(installedBuild)});
    }

    TempDir dir;
    FakeClock clock{Micros(1'798'000'000'000'000)}; // 2026-12-22
    FakeScheduler scheduler{clock};
    RecordingReporter reporter;
    FakeHttpServer server;
    Preferences preferences;
    // A client of a server that is not there (nothing listens on port 1).
    std::shared_ptr<ApiClient> unreachableClient()
    {
        ApiClientOptions options;
        options.baseAddress = QStringLiteral("http://127.0.0.1:1");
        options.sessionStore = std::make_shared<SecureSessionStore>(std::make_shared<MemorySecureStore>(), reporter);
        return std::shared_ptr<ApiClient>(initApiClient(reporter, std::move(options)));
    }

    std::shared_ptr<ApiClient> client;
    std::unique_ptr<AppServices> services;
    std::shared_ptr<AppUpdateService> service;
    QString openScript;
    std::shared_ptr<AppUpdateInstaller> installer;
    std::unique_ptr<StateContainer> container;
};

} // namespace ostrel::test
