// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The update check's readers over any bytes: an answer that reads must verify once its
// canonical bytes are signed and keep what it says through the stored form of a locked
// manifest; the key set reader and the signature check must only accept or refuse.

#include "fuzz_input.h"
#include "updates/ed25519.h"
#include "updates/update_manifest.h"

#include <QJsonDocument>

#include <openssl/evp.h>

#include <array>

namespace {

using namespace ostrel;

// A key made for this target alone, from a fixed seed.
EVP_PKEY* signingKey()
{
    static const std::array<unsigned char, 32> seed{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                                    17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
    static EVP_PKEY* key = EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.data(), seed.size());
    return key;
}

QByteArray publicKey()
{
    QByteArray raw(kEd25519PublicKeyBytes, '\0');
    std::size_t length = std::size_t(raw.size());
    EVP_PKEY_get_raw_public_key(signingKey(), reinterpret_cast<unsigned char*>(raw.data()), &length);
    return raw;
}

QByteArray sign(const QByteArray& message)
{
    QByteArray signature(kEd25519SignatureBytes, '\0');
    std::size_t length = std::size_t(signature.size());
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (!context || EVP_DigestSignInit(context, nullptr, nullptr, nullptr, signingKey()) != 1 ||
        EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.constData()), std::size_t(message.size())) != 1)
        fuzz::violated("the fuzz key cannot sign");
    EVP_MD_CTX_free(context);
    return signature;
}

void checkAnswer(const QJsonObject& answer)
{
    UpdateCheckResponse response;
    try {
        response = parseUpdateCheckResponse(answer);
    } catch (const AppUpdateException&) {
        return;
    }
    const UpdateManifest& manifest = response.manifest;

    // A locked required manifest is stored in this form and read back at the next start.
    UpdateManifest stored;
    try {
        stored = parseUpdateManifest(updateManifestToJson(manifest));
    } catch (const AppUpdateException&) {
        fuzz::violated("the stored form of a manifest does not read");
    }
    if (!(stored == manifest) || canonicalManifestBytes(stored) != canonicalManifestBytes(manifest))
        fuzz::violated("the stored form of a manifest reads as another manifest");

    TrustedUpdateKeys keys;
    keys.insert(QStringLiteral("fuzz"), publicKey());
    UpdateCheckResponse signedResponse = response;
    signedResponse.keyId = QStringLiteral("fuzz");
    signedResponse.signature = QString::fromLatin1(sign(canonicalManifestBytes(manifest)).toBase64());
    const Micros beforeAnyExpiry = manifest.expiresAt.value_or(Micros{0});
    try {
        if (!(verifyUpdateManifest(keys, signedResponse, beforeAnyExpiry) == manifest))
            fuzz::violated("a verified manifest is not the one signed");
    } catch (const AppUpdateException&) {
        fuzz::violated("a manifest signed over its canonical bytes does not verify");
    }
    // The answer's own signature, whatever it holds, is only accepted or refused.
    keys.insert(response.keyId, publicKey());
    try {
        verifyUpdateManifest(keys, response, beforeAnyExpiry);
    } catch (const AppUpdateException&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QJsonDocument document = QJsonDocument::fromJson(input);
    if (document.isObject()) {
        checkAnswer(document.object());
        try {
            parseUpdateManifest(document.object());
        } catch (const AppUpdateException&) {
        }
    }

    const QString text = QString::fromUtf8(input);
    try {
        TrustedUpdateKeys::fromKeySetText(text);
    } catch (const AppUpdateException&) {
    }
    parseLooseKeyMap(text);
    decodeBase64Loose(text);
    if (size >= std::size_t(kEd25519PublicKeyBytes + kEd25519SignatureBytes)) {
        verifyEd25519(input.left(kEd25519PublicKeyBytes), input.mid(kEd25519PublicKeyBytes + kEd25519SignatureBytes),
                      input.mid(kEd25519PublicKeyBytes, kEd25519SignatureBytes));
    }
    return 0;
}
