// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "updates/ed25519.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>

namespace ostrel {

namespace {

using KeyBytes = std::array<unsigned char, kEd25519PublicKeyBytes>;

constexpr KeyBytes filled(unsigned char first, unsigned char rest, unsigned char last)
{
    KeyBytes bytes{};
    bytes.fill(rest);
    bytes.front() = first;
    bytes.back() = last;
    return bytes;
}

// Each point's y coordinate, little-endian; the top bit (the sign of x) is ignored when
// comparing, so both signs of each point are covered. The last two are the non-canonical
// encodings p and p + 1 of y = 0 and y = 1.
constexpr std::array<KeyBytes, 7> kSmallOrderKeys = {{
    filled(0x00, 0x00, 0x00), // y = 0, order 4 (also the all-zero key)
    filled(0x01, 0x00, 0x00), // y = 1, the identity
    {0x26, 0xe8, 0x95, 0x8f, 0xc2, 0xb2, 0x27, 0xb0, 0x45, 0xc3, 0xf4, 0x89, 0xf2, 0xef, 0x98, 0xf0,
     0xd5, 0xdf, 0xac, 0x05, 0xd3, 0xc6, 0x33, 0x39, 0xb1, 0x38, 0x02, 0x88, 0x6d, 0x53, 0xfc, 0x05}, // order 8
    {0xc7, 0x17, 0x6a, 0x70, 0x3d, 0x4d, 0xd8, 0x4f, 0xba, 0x3c, 0x0b, 0x76, 0x0d, 0x10, 0x67, 0x0f,
     0x2a, 0x20, 0x53, 0xfa, 0x2c, 0x39, 0xcc, 0xc6, 0x4e, 0xc7, 0xfd, 0x77, 0x92, 0xac, 0x03, 0x7a}, // order 8
    filled(0xec, 0xff, 0x7f), // y = p - 1, order 2
    filled(0xed, 0xff, 0x7f), // y = p
    filled(0xee, 0xff, 0x7f), // y = p + 1
}};

} // namespace

bool isSmallOrderEd25519Key(const QByteArray& publicKey)
{
    if (publicKey.size() != kEd25519PublicKeyBytes)
        return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(publicKey.constData());
    return std::any_of(kSmallOrderKeys.begin(), kSmallOrderKeys.end(), [bytes](const KeyBytes& point) {
        return std::equal(point.begin(), point.end() - 1, bytes) && (bytes[point.size() - 1] & 0x7f) == point.back();
    });
}

bool verifyEd25519(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature)
{
    if (publicKey.size() != kEd25519PublicKeyBytes || signature.size() != kEd25519SignatureBytes ||
        isSmallOrderEd25519Key(publicKey))
        return false;
    EVP_PKEY* key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                                reinterpret_cast<const unsigned char*>(publicKey.constData()),
                                                size_t(publicKey.size()));
    if (!key)
        return false;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    bool valid = false;
    if (context && EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, key) == 1) {
        valid = EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature.constData()),
                                 size_t(signature.size()), reinterpret_cast<const unsigned char*>(message.constData()),
                                 size_t(message.size())) == 1;
    }
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    return valid;
}

} // namespace ostrel
