// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "core/app_error.h"
#include "core/core_enums.h"
#include "updates/update_enums.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QUrl>

#include <exception>
#include <optional>

namespace ostrel {

// Every failure of the update feature; its text is the one message it carries.
class AppUpdateException : public AppError {
public:
    explicit AppUpdateException(QString message)
        : AppError(QStringLiteral("APP_UPDATE"), std::move(message))
    {
    }
};

// The text of a failure of the update feature as it is shown and logged: its text form with
// the first "Exception: " removed.
QString updateErrorText(std::exception_ptr error);

// One offered build for one platform, surface, distribution and channel, as the makers'
// server announces it.
struct UpdateManifest {
    QString manifestVersion = QStringLiteral("1");
    AppUpdatePlatform platform = AppUpdatePlatform::linux_;
    AppSurface surface = AppSurface::desktop;
    AppUpdateDistribution distribution = AppUpdateDistribution::direct;
    QString channel = QStringLiteral("stable");
    QString targetVersion;
    qint64 targetBuild = 0;
    QString minSupportedVersion;
    qint64 minAllowedBuild = 0;
    qint64 releaseSequence = 0;
    AppUpdateAvailability availability = AppUpdateAvailability::none;
    AppUpdateTransport transport = AppUpdateTransport::manualInstaller;
    std::optional<QUrl> downloadUrl;
    std::optional<QUrl> storeUrl;
    std::optional<QString> sha256;
    std::optional<qint64> size;
    std::optional<QUrl> notesUrl;
    // From expires_at; none when that text is not a date-time (the manifest then never expires).
    std::optional<Micros> expiresAt;
    QString publishedAt;
    std::optional<QString> expiresAtText;

    friend bool operator==(const UpdateManifest&, const UpdateManifest&) = default;
};

// The server's answer to an update check: the manifest and the signature over it.
struct UpdateCheckResponse {
    UpdateManifest manifest;
    QString signature; // base64 of the 64-byte Ed25519 signature
    QString keyId; // the trusted key that made it
};

// Throws AppUpdateException "Invalid OTA response: missing manifest payload" without a
// manifest object.
UpdateCheckResponse parseUpdateCheckResponse(const QJsonObject& answer);
// Reads a manifest leniently where that cannot change what was signed; an enumeration or a
// required integer that does not read throws AppUpdateException.
UpdateManifest parseUpdateManifest(const QJsonObject& object);
// The 19 members the signature covers (every one present, null without a value); also the
// stored form of a locked manifest.
QJsonObject updateManifestToJson(const UpdateManifest& manifest);
// The compact UTF-8 JSON of the object, members (nested ones too) in ascending order of key, as
// QJsonObject keeps them: the bytes a signature covers.
QByteArray canonicalJsonBytes(const QJsonObject& object);
QByteArray canonicalManifestBytes(const UpdateManifest& manifest);

// Base64 in the standard or the URL-safe alphabet, "=" padding optional; none when invalid.
std::optional<QByteArray> decodeBase64Loose(const QString& text);
// The build-time key set, "OSTREL_OTA_PUBLIC_KEYS": key id → base64 of a raw Ed25519 public key.
QString buildUpdatePublicKeysText();

// The key set text as a JSON object: empty or "{}" give an empty object; JSON that is not an
// object, or text that neither reads as JSON nor as the loose form, throws AppUpdateException.
QJsonObject updatePublicKeys(const QString& keySetText);
// "{id: key, 'id2': \"key2\"}" without JSON quoting; none when any piece breaks the form.
std::optional<QJsonObject> parseLooseKeyMap(const QString& text);
// Trimmed, without one pair of matching double or single quotation marks around it.
QString unquoteKeyText(const QString& text);

// The keys update manifests must be signed with.
class TrustedUpdateKeys {
public:
    TrustedUpdateKeys() = default;
    // Throws AppUpdateException for a set that does not read, an empty key id, or a key that is
    // not base64, not 32 bytes or of small order.
    static TrustedUpdateKeys fromKeySetText(const QString& keySetText);

    bool isEmpty() const { return m_keys.isEmpty(); }
    std::optional<QByteArray> key(const QString& keyId) const;
    void insert(const QString& keyId, const QByteArray& rawKey) { m_keys.insert(keyId, rawKey); }

private:
    QMap<QString, QByteArray> m_keys;
};

// The manifest, once a trusted key's signature covers exactly its canonical bytes and it has
// not expired at `now`; otherwise throws AppUpdateException.
UpdateManifest verifyUpdateManifest(const TrustedUpdateKeys& keys, const UpdateCheckResponse& response, Micros now);

} // namespace ostrel
